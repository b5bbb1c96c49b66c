// The LAS writer after an analysis, followed by the reader.
#include "Checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velkaro::fuzz::CheckWriter(data, size);
    return 0;
}
