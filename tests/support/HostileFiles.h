#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace velkaro {

// Well-log files as users get them from anywhere: broken, odd or hostile. Each row says what
// the program must answer: a refusal when opening or when analysing, with the words the user
// reads, or an analysis; and, for the window, what happens to the file between opening it and
// "Calc EEI".
struct HostileFile {
    enum class Outcome { OpenRefused, CalcRefused, Analysed };
    const char* name;
    std::string extension; // ".las" or ".dat"
    std::string content;
    Outcome outcome;
    std::string words; // in the message, for a refusal; in the report, for an analysis
    std::function<void(const std::string& path)> beforeCalc = {};
};

// A small sound LAS file: depth, Vp, Vs, density and porosity over six depths.
inline std::string SoundLas(const std::string& lineEnd = "\n") {
    const char* lines[] = {"~V",
                           " VERS. 2.0 :",
                           " WRAP. NO :",
                           "~W",
                           " STRT.M 1500.0 :",
                           " STOP.M 1502.5 :",
                           " STEP.M 0.5 :",
                           " NULL. -999.25 :",
                           "~C",
                           " DEPT.M :",
                           " VP  .M/S :",
                           " VS  .M/S :",
                           " RHOB.G/C3 :",
                           " PHIE.V/V : Porosity",
                           "~A",
                           "1500.0 3000 1500 2.30 0.20",
                           "1500.5 3200 1700 2.25 0.18",
                           "1501.0 2900 1400 2.35 0.25",
                           "1501.5 3300 1800 2.20 0.14",
                           "1502.0 3100 1550 2.31 0.17",
                           "1502.5 3050 1600 2.28 0.21"};
    std::string text;
    for (const char* line : lines) {
        text += std::string(line) + lineEnd;
    }
    return text;
}

inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<HostileFile> HostileFiles();

inline void PrintTo(const HostileFile& file, std::ostream* os) {
    *os << file.name;
}

} // namespace velkaro
