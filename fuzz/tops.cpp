// Reading a tops file: any bytes, as the CSV of formation tops a user may give.
#include "Checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velkaro::fuzz::CheckTops(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
