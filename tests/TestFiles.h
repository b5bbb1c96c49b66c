#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace velkaro {

// Fixture files of the tests, and the shared real wells, found through compile definitions.
inline std::string TestFilePath(const std::string& name) {
    return std::string(VELKARO_TEST_DATA_DIR) + "/" + name;
}
inline std::string SharedWellPath(const std::string& name) {
    return std::string(VELKARO_SHARED_DATA_DIR) + "/" + name;
}
// The shared real wells are not on every machine; tests that read them skip where they are not.
inline bool HaveSharedWells() {
    return !std::string(VELKARO_SHARED_DATA_DIR).empty() &&
           std::ifstream(SharedWellPath("P-135_out.LAS")).good();
}
#define SKIP_WITHOUT_SHARED_WELLS()                                                                \
    if (!::velkaro::HaveSharedWells())                                                             \
    GTEST_SKIP() << "the shared real wells are not on this machine"

inline std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + path);
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::string ReadTestFile(const std::string& name) {
    return ReadWholeFile(TestFilePath(name));
}

} // namespace velkaro
