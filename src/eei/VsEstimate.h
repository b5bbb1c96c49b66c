#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Shear velocity estimated from compressional velocity by published relations, for a well
// logged without a shear sonic. Every relation holds for brine-saturated rock only: in a
// hydrocarbon zone Vp drops with the fluid while Vs does not, so the estimate is biased there.

namespace velkaro {

enum class VsRelation {
    // Castagna, Batzle & Eastwood (1985), the mudrock line: Vs = 0.8621 Vp - 1.1724 (km/s), for
    // brine-saturated clastic silicate rock.
    Mudrock,
    // Greenberg & Castagna (1992): Vs = a2 Vp^2 + a1 Vp + a0 (km/s) for each pure lithology.
    GcSandstone,
    GcLimestone,
    GcDolomite,
    GcShale,
    // Greenberg & Castagna's mix of sandstone and shale, weighted by a shale-volume curve: the
    // average of the weighted arithmetic and harmonic means of the pure-lithology estimates.
    GcMix,
};

// A relation as the user names it: mudrock, gc-sandstone, gc-limestone, gc-dolomite, gc-shale,
// or gc-mix:CURVE (the curve of shale volume, whose name comes back in `shaleCurve`), in any
// case for the relation's name. Empty for any other text.
std::optional<VsRelation> ReadVsRelation(std::string_view text, std::string& shaleCurve);
// Every name ReadVsRelation reads, as a refusal lists them: "mudrock, gc-sandstone, ... or
// gc-mix:CURVE".
std::string VsRelationChoices();

// The relation's name as the user writes it ("gc-sandstone"; "gc-mix:VSH" with its curve).
std::string VsRelationCode(VsRelation relation, std::string_view shaleCurve = {});
// The relation in words with its reference: "the Greenberg-Castagna sandstone relation (1992)".
std::string VsRelationText(VsRelation relation, std::string_view shaleCurve = {});
// The mnemonic of the estimated curve in a LAS file written from the analysis: VS_MUDROCK for
// the mudrock line, VS_GC for every Greenberg-Castagna relation.
std::string EstimatedVsMnemonic(VsRelation relation);

// Whether a curve's mnemonic names a shale or clay volume, such as the sand-shale mix weighs
// by: one beginning VSH, VCL or V_SH in any case (VSH, VSHALE, VSH_GR, VCL, VCLAY, V_SH).
bool IsShaleVolumeMnemonic(std::string_view mnemonic);

// Vs in km/s from Vp in km/s; `shaleVolume` (a fraction, taken within 0 to 1) weights the mix
// and is not used by the others. A Vp below a relation's useful range gives a Vs at or below 0,
// which an analysis sets aside as it would a measured one; so does a mix with a pure-lithology
// estimate at or below 0, whose harmonic mean has no meaning.
double EstimateVs(VsRelation relation, double vpKmPerS, double shaleVolume = 0.0);

// How Vs follows Vp under a relation: d ln Vs / d ln Vp at a Vp in km/s (and shale volume, for
// the mix), by a central difference; NaN where the relation gives no Vs above 0 there.
double VsElasticity(VsRelation relation, double vpKmPerS, double shaleVolume = 0.0);

// The angle at which EEI carries no Vp where Vs is a function of Vp: with ln Vs following ln Vp
// at the slope g, ln EEI moves with ln Vp by p + q g = cos chi + sin chi - 8 K g sin chi
// (Whitcombe et al., 2002, exponents), which is 0 where tan chi = 1 / (8 K g - 1). EEI there is
// a density log: an answer near it rests on density alone. Degrees, within -90 to +90.
double DensityAngle(double k, double vsElasticity);

// The estimate against a measured Vs over the samples where both are: Pearson's r, the mean of
// estimate less measured (in the unit of Vp after its conversion) and the samples compared.
struct VsComparison {
    double R = 0.0;
    double MeanDifference = 0.0;
    std::int64_t Samples = 0;
    bool operator==(const VsComparison&) const = default;
};

// Where an analysis's Vs came from: a curve of the well (Curve, measured), or an estimate from
// Vp by Relation (Curve then the estimate's own mnemonic); with the estimate checked against the
// measured curve where both were asked for and the well had the curve.
struct VsSource {
    std::string Curve;
    std::optional<VsRelation> Relation;
    std::string Shale;
    std::optional<VsRelation> CheckedRelation;
    std::optional<VsComparison> Check;
    // For an estimate analysed: the angle at which EEI carries no Vp under it (DensityAngle), at
    // the window's mean Vp and shale volume.
    std::optional<double> DensityAngle;
    bool Estimated() const { return Relation.has_value(); }
    bool operator==(const VsSource&) const = default;
};
// "measured: DTS", or "estimated: gc-mix:VSH", as the tables give it.
std::string VsSourceCode(const VsSource& source);
// "DTS (measured)", or "estimated from Vp by the Greenberg-Castagna sandstone relation (1992)".
std::string VsSourceText(const VsSource& source);

// Kilometres per second in one unit of a velocity log's unit (M/S, FT/S or KM/S in any case);
// empty for any other unit, in which an estimate cannot be made.
std::optional<double> KmPerSecondPerUnit(std::string_view unit);

} // namespace velkaro
