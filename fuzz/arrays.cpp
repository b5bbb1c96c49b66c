// A well given as arrays (a notebook's columns of numbers), with fuzzed names, units, roles and
// settings, through the core's entry point for arrays.
#include "Checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velkaro::fuzz::CheckArrays(data, size);
    return 0;
}
