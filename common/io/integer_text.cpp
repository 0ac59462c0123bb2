/*
 * Turns text into 32-bit integers and 64-bit integers into decimal text. On input, readInteger
 * takes a token from the stream and parseInteger strips its sign, then follows either the
 * hexadecimal or the decimal path. A token that fails on either path comes back empty, and only
 * readInteger turns that into a pending I/O code. On output, writeInteger formats into a local
 * buffer first, because the padding depends on the finished length.
 */
#include "integer_text.h"

#include <cassert>

#include "pending_io.h"
#include "program_traits.h"

namespace text {

namespace {

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Length of the hexadecimal prefix at the start of `text`, or 0.
std::size_t hexPrefixLength(std::string_view text) {
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) return 1;
  if (text.starts_with("0x") || text.starts_with("0X")) return 2;
  return 0;
}

std::optional<std::uint32_t> parseHexPattern(std::string_view digits) {
  // A bare prefix such as "$" ends here, since nothing follows it.
  if (digits.empty()) return std::nullopt;
  std::uint32_t pattern = 0;
  int significant = 0;
  for (const char c : digits) {
    const int value = hexDigitValue(c);
    if (value < 0) return std::nullopt;
    // Leading zeros do not count: "$0000000001" gives 1, while "$100000000" has nine significant
    // digits and is refused before its top digit is shifted out.
    if (significant > 0 || value != 0) ++significant;
    if (significant > 8) return std::nullopt;
    pattern = (pattern << 4) | static_cast<std::uint32_t>(value);
  }
  return pattern;
}

// The magnitude of a decimal digit run, or nothing when it has no digits, a
// non-digit, or a magnitude above `limit`.
std::optional<std::uint32_t> parseDecimalMagnitude(std::string_view digits, std::uint32_t limit) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps the 64-bit sum from wrapping, however long the digit run is.
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<std::uint32_t>(magnitude);
}

}  // namespace

std::optional<std::int32_t> parseInteger(std::string_view token, bool acceptsSignedHex) {
  bool negative = false;
  bool signed_ = false;
  if (token.starts_with('+') || token.starts_with('-')) {
    negative = token.front() == '-';
    signed_ = true;
    token.remove_prefix(1);
  }
  if (const std::size_t prefix = hexPrefixLength(token); prefix > 0) {
    if (signed_ && !acceptsSignedHex) return std::nullopt;
    const auto pattern = parseHexPattern(token.substr(prefix));
    if (!pattern) return std::nullopt;
    // Two's-complement negation of the 32-bit pattern, done unsigned.
    const std::uint32_t bits = negative ? 0u - *pattern : *pattern;
    return static_cast<std::int32_t>(bits);
  }
  // The negative side reaches one further: "-2147483648" converts, "2147483648" does not.
  const std::uint32_t limit = negative ? 2147483648u : 2147483647u;
  const auto magnitude = parseDecimalMagnitude(token, limit);
  if (!magnitude) return std::nullopt;
  const std::uint32_t bits = negative ? 0u - *magnitude : *magnitude;
  return static_cast<std::int32_t>(bits);
}

std::int32_t readInteger(TextStream& stream) {
  char token[kIntegerTokenLength];
  const std::size_t length = readToken(stream, token, sizeof token);
  // Returning before parseInteger keeps the end of input from counting as an invalid number, which
  // an empty token would be.
  if (length == 0) return 0;
  const auto value = parseInteger({token, length}, programTraits().acceptsSignedHex);
  if (!value) {
    setIoError(kInvalidNumber);
    return 0;
  }
  return *value;
}

std::size_t formatInteger(std::int64_t v, char* out) {
  char digits[kIntegerTextLength];
  std::size_t count = 0;
  // The magnitude is taken unsigned so that the most negative value works.
  std::uint64_t magnitude =
      v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  // The body runs at least once, so 0 yields "0"; digits arrive lowest first and are reversed
  // below.
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  std::size_t length = 0;
  if (v < 0) out[length++] = '-';
  while (count > 0) out[length++] = digits[--count];
  assert(length <= kIntegerTextLength);
  return length;
}

void writeInteger(TextStream& stream, std::int64_t v, int width) {
  char text[kIntegerTextLength];
  const std::size_t length = formatInteger(v, text);
  // A text wider than the field makes this count negative, and writeBlanks then writes nothing.
  writeBlanks(stream, width - static_cast<int>(length));
  writeBytes(stream, text, length);
}

}  // namespace text
