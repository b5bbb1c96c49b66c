// The number readers on any text, in both separator forms.
#include "Checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velkaro::fuzz::CheckNumbers(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
