#pragma once

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <stdlib.h>

namespace velkaro {

// A folder of its own for the files one test writes (wells, LAS results, tables), made in the
// system's folder for temporary files and removed with everything in it when the test ends, so
// that runs side by side never see each other's results.
class TempFolder {
public:
    TempFolder() {
        std::error_code failed;
        const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
        if (failed) {
            error_ = failed.message();
            return;
        }
        // mkdtemp makes the folder under a name no one else holds, atomically: a name picked
        // first and made after could be taken in between.
        std::string name = (base / "velkaro-test-XXXXXX").string();
        std::vector<char> buffer(name.begin(), name.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) == nullptr) {
            error_ = std::string("cannot make a folder in ") += base.string();
            error_ += ": ";
            error_ += std::strerror(errno);
            return;
        }
        path_ = buffer.data();
    }
    ~TempFolder() {
        if (!path_.empty()) {
            std::error_code ignored; // a leftover temporary folder must not end the test run
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Whether the folder was made; ErrorString() says why not.
    bool IsValid() const { return !path_.empty(); }
    const std::string& ErrorString() const { return error_; }

    const std::string& Path() const { return path_; }
    // The path of `name` inside the folder, as given: "sub/../b.las" stays as it is, for the
    // tests of paths that wander.
    std::string FilePath(const std::string& name) const {
        std::string path = path_;
        path += '/';
        path += name;
        return path;
    }

private:
    std::string path_;
    std::string error_;
};

} // namespace velkaro
