#include "support/HostileFiles.h"

#include <cstdio>
#include <fstream>

// GCC 12 warns falsely about overlapping copies in concatenations of short strings (its bug
// 105329); this file builds its texts that way.
#pragma GCC diagnostic ignored "-Wrestrict"

namespace velkaro {

namespace {

using Outcome = HostileFile::Outcome;

std::string Repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

std::string WithManyCurves(int extra) {
    std::string text = Replaced(SoundLas(), " PHIE.V/V : Porosity\n", " PHIE.V/V : Porosity\n");
    std::string curves, values;
    for (int k = 0; k < extra; ++k) {
        curves += " C" + std::to_string(k) + "  .UNIT : filler curve\n";
        values += " " + std::to_string(k % 97);
    }
    text = Replaced(text, "~A\n", curves + "~A\n");
    for (const char* depth : {"1500.0 ", "1500.5 ", "1501.0 ", "1501.5 ", "1502.0 ", "1502.5 "}) {
        const auto start = text.find(std::string("\n") + depth) + 1;
        const auto end = text.find('\n', start);
        text.insert(end, values);
    }
    return text;
}

std::string MixedLineEnds() {
    std::string text;
    const char* ends[] = {"\n", "\r\n", "\r"};
    int k = 0;
    for (std::size_t start = 0; start < SoundLas().size();) {
        const std::string sound = SoundLas();
        const auto end = sound.find('\n', start);
        text += sound.substr(start, end - start) + ends[k++ % 3];
        start = end + 1;
    }
    return text;
}

void Overwrite(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

} // namespace

std::vector<HostileFile> HostileFiles() {
    const std::string sound = SoundLas();
    std::string binary(4096, '\0');
    for (std::size_t i = 0; i < binary.size(); i += 7) {
        binary[i] = static_cast<char>(i * 31);
    }
    std::string header = sound.substr(0, sound.find("~A"));
    std::string wrapped = Replaced(Replaced(sound, " WRAP. NO :", " WRAP. YES :"),
                                   "1502.5 3050 1600 2.28 0.21\n", "1502.5\n 3050 1600\n");
    return {
        {"EmptyLas", ".las", "", Outcome::OpenRefused, "has no ~C (curve information) section"},
        {"EmptyExport", ".dat", "", Outcome::OpenRefused, "The file is empty."},
        {"BinaryWithNulBytes", ".las", binary, Outcome::OpenRefused,
         "has no ~C (curve information) section"},
        // A header alone opens with its curves; there is nothing to analyse.
        {"OnlyAHeader", ".las", header, Outcome::CalcRefused,
         "The file holds 0 depth samples; a window needs at least two."},
        {"DataSectionWithoutData", ".las", header + "~A\n", Outcome::CalcRefused,
         "The file holds 0 depth samples; a window needs at least two."},
        {"ALineOf10MB", ".las",
         Replaced(sound, "~A\n", "~O\n" + std::string(10 << 20, 'x') + "\n~A\n"), Outcome::Analysed,
         "avg Vp:\t3092"},
        {"TenThousandCurves", ".las", WithManyCurves(10000), Outcome::Analysed, "avg Vp:\t3092"},
        {"WrappedLastRecordCut", ".las", wrapped, Outcome::CalcRefused,
         "the last wrapped record is incomplete: 3 values where the header defines 5 curves."},
        {"MixedLineEnds", ".las", MixedLineEnds(), Outcome::Analysed, "avg Vp:\t3092"},
        {"ByteOrderMark", ".las", "\xEF\xBB\xBF" + sound, Outcome::Analysed, "avg Vp:\t3092"},
        {"NumberTooLarge", ".las", Replaced(sound, "3200 1700", "1e400 1700"), Outcome::CalcRefused,
         "Line 17: \"1e400\" is beyond the range of numbers a log sample can hold"},
        // "nan" is what some software writes for a missing value: read as absent, and said.
        {"NotANumber", ".las", Replaced(sound, "3200 1700", "nan 1700"), Outcome::Analysed,
         "1 value written as a mark of a missing value (\"nan\" the first, on line 17) read as "
         "absent."},
        {"WordsInsteadOfANumber", ".las", Replaced(sound, "3200 1700", "12abc 1700"),
         Outcome::CalcRefused, "Line 17: \"12abc\" is an invalid float"},
        {"HexadecimalNumber", ".las", Replaced(sound, "3200 1700", "0x10 1700"),
         Outcome::CalcRefused, "Line 17: \"0x10\" is an invalid float"},
        // -0 is a porosity of 0.
        {"MinusZero", ".las", Replaced(sound, "2.25 0.18", "2.25 -0"), Outcome::Analysed,
         "avg Vp:\t3092"},
        // A null marker of 0: the porosity of 0 is absent, not a value.
        {"NullValueZero", ".las",
         Replaced(Replaced(sound, " NULL. -999.25 :", " NULL. 0 :"), "2.25 0.18", "2.25 0"),
         Outcome::Analysed, "avg Vp:\t3092"},
        {"WindowOfTwoSamples", ".las",
         Replaced(Replaced(sound, " STOP.M 1502.5 :", " STOP.M 1500.5 :"),
                  "1501.0 2900 1400 2.35 0.25\n1501.5 3300 1800 2.20 0.14\n1502.0 3100 1550 "
                  "2.31 0.17\n1502.5 3050 1600 2.28 0.21\n",
                  ""),
         Outcome::Analysed, "avg Vp:\t3100"},
        {"DepthsThatRepeat", ".las", Replaced(sound, "1501.0 2900", "1500.5 2900"),
         Outcome::Analysed, "avg Vp:\t3092"},
        // Vs of 0 at two depths: set aside, said in the report.
        {"ShearVelocityZero", ".las",
         Replaced(Replaced(sound, "3200 1700", "3200 0"), "3300 1800", "3300 0"), Outcome::Analysed,
         "Vs: 2 samples <= 0 set aside (first at 1500.5)"},
        // NUL bytes are damage, never space: over the last digits of a value, as a whole line,
        // as a tail after the data.
        {"NulBytesOverDigits", ".las", Replaced(sound, "3200 1700", std::string("32\0\0 1700", 9)),
         Outcome::CalcRefused,
         "Line 17: \"32\\0\\0\" holds NUL bytes (shown as \\0) where a value should be"},
        {"LineOfNulBytes", ".las",
         Replaced(sound, "1501.0 2900 1400 2.35 0.25", std::string(26, '\0')),
         Outcome::CalcRefused, "Line 18: \"" + Repeated("\\0", 26) + "\" holds NUL bytes"},
        {"TailOfNulBytes", ".las", sound + std::string(4000, '\0'), Outcome::CalcRefused,
         "Line 22: \"\\0\\0\\0"},
        {"ChangedOnDiskToFewerCurves", ".las", sound, Outcome::CalcRefused,
         "Line 16: 3 values where the header defines 5 curves.",
         [](const std::string& path) {
             Overwrite(path,
                       Replaced(SoundLas(), "1500.0 3000 1500 2.30 0.20", "1500.0 3000 1500"));
         }},
        {"DeletedBeforeCalc", ".las", sound, Outcome::CalcRefused, "No such file or directory",
         [](const std::string& path) { std::remove(path.c_str()); }},
    };
}

} // namespace velkaro
