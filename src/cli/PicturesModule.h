#pragma once

#include "field/Pictures.h"

#include <memory>
#include <string>

namespace velkaro {

// The picture module of velkaro-cli (Qt and the display library), loaded on first use from the
// folder the running program lies in: never through the library search path, the working folder
// or a variable of the environment, any of which would let whoever can write there run code as
// the user of the program.
class PicturesModule {
public:
    PicturesModule() = default;
    PicturesModule(const PicturesModule&) = delete;
    PicturesModule& operator=(const PicturesModule&) = delete;

    // Loads the module on the first call. Throws IoError naming the module's path and the
    // loader's reason when it is missing or cannot be loaded.
    Pictures& Get();

    // Where the module is looked for: beside the running program (/proc/self/exe, its links
    // followed). Throws IoError when the running program cannot be found.
    static std::string Path();

private:
    // The module itself is never unloaded: Qt's libraries, which it brings in, leave handlers
    // that run when the process ends.
    std::unique_ptr<Pictures> pictures_;
};

} // namespace velkaro
