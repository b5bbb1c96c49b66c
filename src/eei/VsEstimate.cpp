/*
 * Keeps the relations in one table, from which the reading, the naming and the estimating all take
 * their rows. ReadVsRelation and VsRelationCode are two directions of the same notation.
 * VsElasticity calls EstimateVs at three nearby velocities, and its result is the slope that
 * DensityAngle takes. Velocities go in as km/s, for which KmPerSecondPerUnit supplies the factor.
 * A value that cannot be had comes back as 0, NaN or an empty optional.
 */
#include "eei/VsEstimate.h"

#include "welllog/TextLines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace velkaro {

namespace {

struct RelationRow {
    VsRelation relation;
    std::string_view code;
    std::string_view text;
    // Vs = a2 Vp^2 + a1 Vp + a0, km/s; none for the mix.
    double a2, a1, a0;
};

// The published coefficients. Greenberg & Castagna (1992), table 1; the mudrock line of
// Castagna, Batzle & Eastwood (1985), Vp = 1.16 Vs + 1.36, solved for Vs.
constexpr std::array kRelations = {
    RelationRow{VsRelation::Mudrock, "mudrock",
                "Castagna's mudrock line (Castagna, Batzle & Eastwood, 1985)", 0.0, 0.8621,
                -1.1724},
    RelationRow{VsRelation::GcSandstone, "gc-sandstone",
                "the Greenberg-Castagna sandstone relation (1992)", 0.0, 0.80416, -0.85588},
    RelationRow{VsRelation::GcLimestone, "gc-limestone",
                "the Greenberg-Castagna limestone relation (1992)", -0.05508, 1.01677, -1.03049},
    RelationRow{VsRelation::GcDolomite, "gc-dolomite",
                "the Greenberg-Castagna dolomite relation (1992)", 0.0, 0.58321, -0.07775},
    RelationRow{VsRelation::GcShale, "gc-shale", "the Greenberg-Castagna shale relation (1992)",
                0.0, 0.76969, -0.86735},
    RelationRow{VsRelation::GcMix, "gc-mix",
                "the Greenberg-Castagna mix of sandstone and shale (1992)", 0.0, 0.0, 0.0},
};

// Every VsRelation needs a row in the table: the search result is dereferenced as it is, so an
// enumerator added without one would read past the end.
const RelationRow& RowOf(VsRelation relation) {
    return *std::find_if(kRelations.begin(), kRelations.end(),
                         [relation](const RelationRow& row) { return row.relation == relation; });
}

double Polynomial(const RelationRow& row, double vp) {
    // Nested form of the quadratic. Limestone at 5 km/s: (-0.05508 * 5 + 1.01677) * 5 - 1.03049 =
    // 2.676 km/s.
    return (row.a2 * vp + row.a1) * vp + row.a0;
}

} // namespace

std::optional<VsRelation> ReadVsRelation(std::string_view text, std::string& shaleCurve) {
    const std::string_view trimmed = TrimBlanks(text);
    const std::size_t colon = trimmed.find(':');
    // Without a colon the count is npos, and substr then takes the whole text.
    const std::string name = AsciiLower(trimmed.substr(0, colon));
    for (const RelationRow& row : kRelations) {
        if (name != row.code) {
            continue;
        }
        const bool mix = row.relation == VsRelation::GcMix;
        const std::string_view curve =
            colon == std::string_view::npos ? std::string_view() : TrimBlanks(trimmed.substr(colon + 1));
        // The mix needs its shale curve; the others take none.
        if (mix ? curve.empty() : colon != std::string_view::npos) {
            // "gc-mix:" is refused for its empty curve and "mudrock:" for the colon alone;
            // shaleCurve is still untouched here.
            return std::nullopt;
        }
        // The curve keeps the case it was typed in, as only the relation's name was lowered. For a
        // relation other than the mix this empties shaleCurve.
        shaleCurve = std::string(curve);
        return row.relation;
    }
    return std::nullopt;
}

std::string VsRelationChoices() {
    std::string choices;
    for (std::size_t i = 0; i < kRelations.size(); ++i) {
        choices.append(i == 0 ? "" : i + 1 == kRelations.size() ? " or " : ", ");
        choices.append(VsRelationCode(kRelations[i].relation, "CURVE"));
    }
    return choices;
}

std::string VsRelationCode(VsRelation relation, std::string_view shaleCurve) {
    std::string code(RowOf(relation).code);
    if (relation == VsRelation::GcMix) {
        code.append(":").append(shaleCurve);
    }
    return code;
}

std::string VsRelationText(VsRelation relation, std::string_view shaleCurve) {
    std::string text(RowOf(relation).text);
    if (relation == VsRelation::GcMix) {
        text.append(", by the shale volume ").append(shaleCurve);
    }
    return text;
}

std::string EstimatedVsMnemonic(VsRelation relation) {
    return relation == VsRelation::Mudrock ? "VS_MUDROCK" : "VS_GC";
}

bool IsShaleVolumeMnemonic(std::string_view mnemonic) {
    // VSHALE and VCLAY begin as VSH and VCL do.
    const std::string name = AsciiUpper(TrimBlanks(mnemonic));
    return name.starts_with("VSH") || name.starts_with("VCL") || name.starts_with("V_SH");
}

double EstimateVs(VsRelation relation, double vpKmPerS, double shaleVolume) {
    if (relation != VsRelation::GcMix) {
        return Polynomial(RowOf(relation), vpKmPerS);
    }
    const double shale = std::clamp(shaleVolume, 0.0, 1.0);
    const double sand = 1.0 - shale;
    const double vsSand = Polynomial(RowOf(VsRelation::GcSandstone), vpKmPerS);
    const double vsShale = Polynomial(RowOf(VsRelation::GcShale), vpKmPerS);
    // Written as !(v > 0) so that NaN is caught as well. A lithology of weight 0 is not tested, so
    // its estimate cannot spoil a pure sandstone or shale.
    if ((sand > 0 && !(vsSand > 0)) || (shale > 0 && !(vsShale > 0))) {
        return 0.0;
    }
    const double arithmetic = sand * vsSand + shale * vsShale;
    // A weight of 0 skips its division, which would be 0 / 0 if that estimate were 0 too. The
    // weights add up to 1, so at least one term remains.
    const double slowness = (sand > 0 ? sand / vsSand : 0.0) + (shale > 0 ? shale / vsShale : 0.0);
    // At Vp 3 with half shale, the estimates 1.5566 and 1.4417 have an arithmetic mean of 1.4992
    // and a harmonic mean of 1.4970, giving 1.498.
    return 0.5 * (arithmetic + 1.0 / slowness);
}

double VsElasticity(VsRelation relation, double vpKmPerS, double shaleVolume) {
    // A step of a thousandth of Vp: the relations are polynomials of low degree, smooth far
    // beyond it, and the difference keeps ten digits.
    const double h = 1e-3 * vpKmPerS;
    const double below = EstimateVs(relation, vpKmPerS - h, shaleVolume);
    const double at = EstimateVs(relation, vpKmPerS, shaleVolume);
    const double above = EstimateVs(relation, vpKmPerS + h, shaleVolume);
    // All three must be above 0: the mix drops to 0 at its limit, and a difference taken across
    // that jump would not be a slope.
    if (!(below > 0 && at > 0 && above > 0)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    // The mudrock line at Vp 3 has slope 0.8621 and Vs 1.4139, so the result is 0.8621 * 3 /
    // 1.4139 = 1.83.
    return (above - below) / (2 * h) * vpKmPerS / at;
}

double DensityAngle(double k, double vsElasticity) {
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    // atan2 keeps 8 K g = 1 (no Vp at chi 90) and turns the line within -90 to +90.
    const double slope = 8 * k * vsElasticity - 1;
    const double chi = std::atan2(1.0, slope) * kDegrees; // 0 to 180
    // With K = 0.25, g = 1 gives slope 1 and 45 degrees, while g = 0 gives slope -1 and 135,
    // returned as -45. NaN passes through unchanged.
    return chi > 90 ? chi - 180 : chi;
}

std::string VsSourceCode(const VsSource& source) {
    // Built by appending: GCC 12 misreads a literal added to a returned string as overlapping.
    std::string code = source.Relation ? "estimated: " : "measured: ";
    code.append(source.Relation ? VsRelationCode(*source.Relation, source.Shale) : source.Curve);
    return code;
}

std::string VsSourceText(const VsSource& source) {
    if (!source.Relation) {
        std::string text = source.Curve;
        text.append(" (measured)");
        return text;
    }
    std::string text = "estimated from Vp by ";
    text.append(VsRelationText(*source.Relation, source.Shale));
    return text;
}

std::optional<double> KmPerSecondPerUnit(std::string_view unit) {
    const std::string key = AsciiUpper(TrimBlanks(unit));
    if (key == "M/S") {
        return 0.001;
    }
    if (key == "FT/S") {
        // A foot is 0.3048 m, so 10000 ft/s becomes 3.048 km/s.
        return 0.0003048;
    }
    if (key == "KM/S") {
        return 1.0;
    }
    // A slowness such as us/ft ends here, since no constant factor turns it into a velocity.
    return std::nullopt;
}

} // namespace velkaro
