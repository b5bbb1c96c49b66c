#pragma once

#include <cstdint>

// IBM System/360 single-precision floats, as older SEG-Y files hold their samples: a sign bit, a
// 7-bit exponent of 16 biased by 64, and a 24-bit fraction below the point, value
// (-1)^sign x 0.fraction x 16^(exponent - 64). The leading hexadecimal digit of a normalised
// fraction is not 0, so a fraction carries 21 to 24 significant bits where IEEE's carries 24:
// every IBM value within the range of IEEE floats is one exactly, while an IEEE float whose
// lowest bits fall off the fraction's end is not an IBM value and is rounded.

namespace velkaro {

// The IEEE float of an IBM word, as a big-endian file's four bytes read into a number: exact
// where the value is one (21 to 24 bits always fit), rounded to nearest, ties to even, below the
// smallest normal float, and +-infinity beyond the largest. Unnormalised words are read by their
// value alike.
float IbmToIeee(std::uint32_t ibm);

// The IBM word of an IEEE float: exact where the float is an IBM value, else the nearest one
// (ties to even); 0 keeps its sign. IBM has no infinity or NaN: +-infinity become the largest
// IBM magnitude with their sign, NaN becomes 0.
std::uint32_t IeeeToIbm(float value);

} // namespace velkaro
