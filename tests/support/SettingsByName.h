#pragma once

#include "eei/Settings.h"

namespace velkaro {

// Settings that choose the four curves of an analysis by name (or column number as text).
inline AnalysisSettings ByName(const char* vp, const char* vs, const char* den,
                               const char* target) {
    AnalysisSettings choices;
    choices.Vp = CurveChoice::Named(vp);
    choices.Vs = CurveChoice::Named(vs);
    choices.Den = CurveChoice::Named(den);
    choices.Target = CurveChoice::Named(target);
    return choices;
}

} // namespace velkaro
