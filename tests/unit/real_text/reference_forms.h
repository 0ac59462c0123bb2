// The reader's and the writer's procedures carried out step by step on the
// exact model (exact_extended.h): every multiplication, division, addition
// and rounding to an integer is computed exactly and then rounded as the
// extended format rounds it. The tests compare the library with these.
#pragma once

#include <optional>
#include <string>

#include "exact_extended.h"

namespace reference {

// A real token taken apart: sign, the digits before and after the point,
// and the written exponent.
struct TokenParts {
  bool negative = false;
  std::string integerDigits;
  std::string fractionDigits;
  long exponent = 0;
};

// The value of the token, or nothing when it lies beyond the extended range.
std::optional<exact::Binary> readValue(const TokenParts& parts);

// 10^k for table index k, as the tables hold it.
const exact::Binary& tablePower(long k);

// y scaled by 10^n with the three tables' factors, as the reader does.
exact::Binary scale(const exact::Binary& y, long n);

// The text written for x with width w and d decimals.
std::string writeText(text::Extended x, int w, int d);

}  // namespace reference
