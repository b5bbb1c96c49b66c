// Opening a file in each format: the header scan, then the data read.
#include "Checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velkaro::fuzz::CheckOpenFile(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
