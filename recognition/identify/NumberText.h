#pragma once
// Numbers as text without a trip through VARIANTs or QString: the host's string conversion
// of a stored number, and the JSON writer's form of a number.

#include <cstdint>

namespace numbertext {

// Large enough for any text below.
constexpr int MaxLength = 32;

// The string conversion of a stored number: at most fifteen significant digits, the
// exponent form ("1.5E+20", "1E-05") below 1E-04 and from 1E+15 on, and "0" for either
// zero. Writes no terminator; returns the length, 0 for a value that is not finite.
int writeValueText(double value, char* out);

// As Qt's JSON writer writes a number: a whole number below 2^64 in full digits, anything
// else in the shortest form that reads back the same ("1e-07", "1.5e+300"), -0 as 0.
// Returns the length, 0 for a value that is not finite.
int writeJsonNumber(double value, char* out);

int writeInt(std::int64_t value, char* out);

} // namespace numbertext
