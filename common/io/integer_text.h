// Integers as text: the token syntax on input and the shortest decimal form
// (with an optional field width) on output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "stream.h"

namespace text {

inline constexpr std::size_t kIntegerTokenLength = 32;
// The longest decimal text of a 64-bit integer: "-9223372036854775808".
inline constexpr std::size_t kIntegerTextLength = 20;

// Converts a whole token: an optional sign, then decimal digits or a
// hexadecimal form ("$", "x", "X", "0x", "0X" and 1..8 significant hex
// digits, taken as a 32-bit two's-complement pattern). A sign before the
// hexadecimal form is allowed only when `acceptsSignedHex` is set.
std::optional<std::int32_t> parseInteger(std::string_view token, bool acceptsSignedHex);

// Reads one integer token. At the end of the input the value is 0 with no
// error; a token that does not convert sets code 106 and yields 0.
std::int32_t readInteger(TextStream& stream);

// The decimal text of v ("-" for negatives) in `out`, which holds
// kIntegerTextLength characters; returns its length.
std::size_t formatInteger(std::int64_t v, char* out);

// Writes v in decimal, right-aligned in `width` (nothing is ever cut).
void writeInteger(TextStream& stream, std::int64_t v, int width = 0);

}  // namespace text
