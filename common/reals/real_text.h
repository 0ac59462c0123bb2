// Real numbers as text: the value of a real token and the exact text of a
// written real (fixed form, exponent form for magnitudes from 2^120 up).
#pragma once

#include <cstddef>
#include <string_view>

#include "arithmetic.h"
#include "stream.h"

namespace text {

inline constexpr std::size_t kRealTokenLength = 64;
// Longest text formatReal() can produce: width and decimals are limited.
inline constexpr std::size_t kRealTextCapacity = 512;

enum class RealConversion { converted, syntaxError, beyondRange };

// The value of a real token, or why it has none.
struct ParsedReal {
  RealConversion outcome;
  Extended value;  // when converted
};

// Converts a whole real token: a token that does not match the syntax is a
// syntax error, a nonzero value beyond the extended range (a decimal
// exponent of 5120 or more included) is beyond the range. Ends nothing; a
// scaling that overflowed leaves the overflow flag raised.
ParsedReal parseReal(std::string_view token);

// Reads one real token. At the end of the input the value is +0.0 with no
// error; a token that does not convert sets code 106, and a value beyond the
// extended range ends the run with an overflow.
Extended readReal(TextStream& stream);

// The text of x with width w and d decimals; returns its length.
//
// The rounding rule: the value, scaled by a power of ten to y of about one
// digit before the point, is first brought to 18 significant digits (y *
// 10^17 rounded to an extended value and then to an integer, halves to
// even), and that digit string is then rounded half up at the last wanted
// digit. This double rounding decides the last digit of many answers:
//   2.675 read from text, written with 2 decimals, gives 2.68 (its extended
//   value lies just below 2.675, but its 18 digits end in a 5 that rounds up);
//   0.125, written with 2 decimals, gives 0.13 (a half rounds up, not to even).
std::size_t formatReal(Extended x, int w, int d, char* out);

void writeReal(TextStream& stream, Extended x, int w, int d);

// A real as an item of a write statement (statements.h), written as
// RealField{.value = x, .width = 10, .decimals = 10}.
struct RealField {
  Extended value;
  int width;
  int decimals;
};

inline void writeItem(TextStream& stream, const RealField& field) {
  writeReal(stream, field.value, field.width, field.decimals);
}

}  // namespace text
