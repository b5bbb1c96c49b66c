#pragma once

#include "cli/Cli.h"
#include "cli/CliPictures.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Runs of the command line inside the test program, with what it writes captured and the
// pictures linked in rather than loaded.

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
    // Started for this run alone, as each run of the program starts its own.
    std::unique_ptr<Pictures> pictures;
    const PicturesSource linkedPictures = [&]() -> Pictures& {
        pictures = MakeCliPictures();
        return *pictures;
    };
    CliRun run;
    run.status =
        RunCli(static_cast<int>(argv.size()), argv.data(), out, err, linkedPictures, errIsTerminal);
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

inline QJsonArray ParseJson(const std::string& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return document.array();
}

} // namespace velkaro
