#pragma once

#include "cli/Cli.h"
#include "cli/TempFolder.h"
#include "welllog/Errors.h"
#include "welllog/FileText.h"

#ifdef VELKARO_HAS_PICTURES
#include "cli/CliPictures.h"
#endif

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Runs of the command line inside the test program, with what it writes captured and the
// pictures linked in rather than loaded. A build of the tests defines VELKARO_HAS_PICTURES when
// it links the pictures (Qt); without them, a run that asks for a picture is refused as the
// program refuses it when its picture module is missing.

namespace velkaro {

inline const std::string kSampleWell = VELKARO_SAMPLE_WELL;

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline CliRun RunWith(std::vector<std::string> args, bool errIsTerminal = false) {
    args.insert(args.begin(), "velkaro-cli");
    std::vector<const char*> argv;
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    std::ostringstream out, err;
#ifdef VELKARO_HAS_PICTURES
    // Started for this run alone, as each run of the program starts its own.
    std::unique_ptr<Pictures> pictures;
    const PicturesSource picturesSource = [&]() -> Pictures& {
        pictures = MakeCliPictures();
        return *pictures;
    };
#else
    // As PicturesModule::Get when the module is not beside the program: an IoError, which the
    // run turns into status 2 before any well is read.
    const PicturesSource picturesSource = []() -> Pictures& {
        throw IoError("This build of the tests has no picture module. Pictures (--image, "
                      "--image-dir, --summary-image) need it, and it needs Qt.");
    };
#endif
    CliRun run;
    run.status =
        RunCli(static_cast<int>(argv.size()), argv.data(), out, err, picturesSource, errIsTerminal);
    run.out = out.str();
    run.err = err.str();
    return run;
}

inline const std::vector<std::string> kSampleCurves = {
    "--vp",     "DT", "--vs",      "dts",       "--den",     "RHOB",
    "--target", "SW", "--vp-unit", "us/ft:m/s", "--vs-unit", "us/ft:m/s"};

inline std::vector<std::string> Args(std::vector<std::string> files,
                                     std::vector<std::string> extra = {}) {
    std::vector<std::string> args = std::move(files);
    args.insert(args.end(), kSampleCurves.begin(), kSampleCurves.end());
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// The JSON of a run: an array with an object per well. Text that is not such an array fails
// the test and reads as an empty array, so that what the test checks next fails on its size.
inline nlohmann::json ParseJson(const std::string& text) {
    nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (document.is_discarded()) {
        ADD_FAILURE() << "not JSON:\n" << text;
        return nlohmann::json::array();
    }
    if (!document.is_array()) {
        ADD_FAILURE() << "not a JSON array:\n" << text;
        return nlohmann::json::array();
    }
    return document;
}

// The fields of each line of a run's CSV, quotes taken off and doubled quotes made single.
inline std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (c == '"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (c == ',' && !quoted) {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        rows.push_back(fields);
    }
    return rows;
}

// A small LAS 2.0 well of four depths, its curves named as a field's wells name them.
inline std::string WellText(const std::string& vpName, const std::vector<std::string>& rows) {
    std::string text = "~V\n VERS. 2.0 :\n WRAP. NO :\n~W\n NULL. -999.25 :\n~C\n DEPT.M :\n ";
    text += vpName;
    text += ".M/S :\n VS  .M/S :\n RHOB.G/C3 :\n SW  .V/V :\n FLAT.V/V :\n~A\n";
    for (const std::string& row : rows) {
        text += row;
        text += '\n';
    }
    return text;
}

// Well A: Vp, Vs and density chosen so that EEI is easy to work out by hand; means 3050, 1750,
// 2.175 over 4 samples each. FLAT does not vary.
inline const std::vector<std::string> kWellA = {
    "1000.0 3000 2000 2.0 0.9 1",
    "1000.5 3300 1800 2.2 0.5 1",
    "1001.0 2800 1500 2.4 0.3 1",
    "1001.5 3100 1700 2.1 0.7 1",
};
// Well B: one Vp absent, so its means are over 3, 4 and 4 samples: 2566.67, 1150, 2.45.
inline const std::vector<std::string> kWellB = {
    "2000.0 2400 1000 2.5 0.2 1",
    "2000.5 2600 1300 2.3 0.6 1",
    "2001.0 -999.25 1200 2.4 0.4 1",
    "2001.5 2700 1100 2.6 0.8 1",
};

// The field tests' wells A and B in a folder of the test's own. The tests that draw pictures
// share it from a file of their own, which only a build with the pictures compiles.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.IsValid()) << folder_.ErrorString(); }

    std::string Path(const std::string& name) const { return folder_.FilePath(name); }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = Path(name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteWholeFile(path, text);
        return path;
    }
    std::string WellA() const { return Write("a.las", WellText("VP", kWellA)); }
    // Well B names its P-wave velocity otherwise, as wells of one field often do.
    std::string WellB() const { return Write("b.las", WellText("VELP", kWellB)); }

    static std::vector<std::string> Curves(std::vector<std::string> files,
                                           std::vector<std::string> extra = {}) {
        std::vector<std::string> args = std::move(files);
        for (const char* arg :
             {"--vp", "VP,VELP", "--vs", "VS", "--den", "RHOB", "--target", "SW"}) {
            args.push_back(arg);
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    TempFolder folder_;
};

} // namespace velkaro
