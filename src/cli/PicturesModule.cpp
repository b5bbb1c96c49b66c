/*
 * Finds the picture module beside the running executable, loads it with dlopen and keeps the one
 * Pictures object that its entry function makes. Get asks Path for the location and does the
 * loading; once that has succeeded, later calls return the stored object. A failure leaves nothing
 * stored, so the next call tries again.
 */
#include "cli/PicturesModule.h"

#include "welllog/Errors.h"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

namespace velkaro {

std::string PicturesModule::Path() {
#if !defined(VELKARO_CLI_PICTURES_MODULE)
    throw IoError("This velkaro-cli was built without Qt and has no picture module: pictures "
                  "(--image, --image-dir, --summary-image) need a build with the window "
                  "(-DVELKARO_GUI=ON).");
#else
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed || !program.is_absolute()) {
        throw IoError("Cannot find the folder of velkaro-cli, where its picture module lies: " +
                      (failed ? failed.message() : program.string()) + ".");
    }
    return (program.parent_path() / VELKARO_CLI_PICTURES_MODULE).string();
#endif
}

Pictures& PicturesModule::Get() {
    if (pictures_) {
        return *pictures_;
    }
    const std::string path = Path();
    // Throws on each call, so the code after a null check has a valid handle or symbol. dlerror
    // may itself return null, hence the fallback text.
    const auto refuse = [&](const char* reason) {
        throw IoError("Cannot load the picture module \"" + path +
                      "\": " + (reason != nullptr ? reason : "no reason given") +
                      ". Pictures (--image, --image-dir, --summary-image) need it beside "
                      "velkaro-cli.");
    };
    // An absolute path: the loader searches nowhere else. RTLD_LOCAL keeps the module's own
    // copies of the core libraries to itself.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        refuse(dlerror());
    }
    const auto make =
        reinterpret_cast<decltype(&VelkaroCliPictures)>(dlsym(module, "VelkaroCliPictures"));
    if (make == nullptr) {
        refuse(dlerror());
    }
    // The entry function releases its pointer to the caller, so this unique_ptr becomes the owner.
    pictures_.reset(make());
    return *pictures_;
}

} // namespace velkaro
