// The real reader and writer on arbitrary bytes: never a crash, a hang or
// undefined behaviour, and every written text well formed.
//
// Input: byte 0 gives the width, byte 1 the decimals, the rest is a real
// token. A token that converts is written back with that width and those
// decimals; so is an extended value made from the first 10 token bytes
// (made a valid encoding first: values in a program come from arithmetic,
// which never makes unnormals). Each written text must match its form, and
// a number written in the fixed or exponent form must read back as a token.
// The parser ends nothing: a token beyond the extended range only says so.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "arithmetic.h"
#include "real_text.h"

namespace {

using text::Extended;

[[noreturn]] void malformed() {
  std::abort();
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Checks the text of x written with width w and d decimals.
void checkWritten(Extended x, int w, int d, std::string_view written) {
  const int width = w < 0 ? 0 : (w > 255 ? 255 : w);
  const int decimals = d > 216 ? 216 : d;
  std::size_t at = 0;
  while (at < written.size() && written[at] == ' ') ++at;
  std::string_view body = written.substr(at);
  // Blanks only pad to the width, except the exponent form's sign blank.
  if (written.size() > static_cast<std::size_t>(width) && at > 1) malformed();
  if (written.size() < static_cast<std::size_t>(width)) malformed();

  if (text::isnan(x)) {
    if (body != "Nan") malformed();
    return;
  }
  if (text::isinf(x)) {
    if (body != (text::signbit(x) ? "-Inf" : "+Inf")) malformed();
    return;
  }
  const bool exponentForm = decimals < 0 || text::fabs(x) >= 0x1p120;
  if (exponentForm) {
    // [blank or -] digit . (n-1 digits) E sign 4 digits, n = w - 8 in 2..18.
    const std::size_t digits = static_cast<std::size_t>(std::clamp(width - 8, 2, 18));
    if (written.size() != std::max<std::size_t>(static_cast<std::size_t>(width), digits + 8)) {
      malformed();
    }
    const std::string_view text = written.substr(written.size() - (digits + 8));
    if (text[0] != (text::signbit(x) ? '-' : ' ')) malformed();
    if (!isDigit(text[1]) || text[2] != '.') malformed();
    for (std::size_t i = 3; i < digits + 2; ++i) {
      if (!isDigit(text[i])) malformed();
    }
    if (text[digits + 2] != 'E') malformed();
    if (text[digits + 3] != '+' && text[digits + 3] != '-') malformed();
    for (std::size_t i = digits + 4; i < digits + 8; ++i) {
      if (!isDigit(text[i])) malformed();
    }
    // A value other than zero has a leading digit other than zero.
    if (x != 0 && text[1] == '0') malformed();
    body = text.substr(1);
  } else {
    // [-] digits [. d digits], at most 37 integer digits below 2^120.
    std::size_t i = 0;
    if (text::signbit(x) != (!body.empty() && body[0] == '-')) malformed();
    if (text::signbit(x)) ++i;
    const std::size_t first = i;
    while (i < body.size() && isDigit(body[i])) ++i;
    if (i == first || i - first > 37) malformed();
    if (decimals > 0) {
      if (i >= body.size() || body[i] != '.') malformed();
      ++i;
      const std::size_t fraction = i;
      while (i < body.size() && isDigit(body[i])) ++i;
      if (i - fraction != static_cast<std::size_t>(decimals)) malformed();
    }
    if (i != body.size()) malformed();
  }
  // The written number is itself a real token (it may overflow when read
  // back: the exponent form rounds the largest values up).
  if (text::parseReal(body).outcome == text::RealConversion::syntaxError) malformed();
  text::resetArithmetic();
}

void writeAndCheck(Extended x, int w, int d) {
  char out[text::kRealTextCapacity];
  const std::size_t length = text::formatReal(x, w, d, out);
  if (length > 255) malformed();
  checkWritten(x, w, d, {out, length});
}

// An extended value from 10 bytes, with the explicit leading significand bit
// made consistent with the exponent.
Extended validExtended(const std::uint8_t* bytes) {
  unsigned char value[sizeof(Extended)] = {};
  std::memcpy(value, bytes, 10);
  const unsigned exponent = (value[8] | (value[9] << 8)) & 0x7FFF;
  if (exponent != 0) {
    value[7] |= 0x80;
  } else {
    value[7] &= 0x7F;
  }
  Extended x;
  std::memcpy(&x, value, sizeof x);
  return x;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int w = static_cast<std::int8_t>(data[0]) * 3;
  const int d = static_cast<std::int8_t>(data[1]) * 2;
  const std::string_view token(reinterpret_cast<const char*>(data + 2), size - 2);
  text::resetArithmetic();
  const text::ParsedReal parsed = text::parseReal(token);
  if (parsed.outcome == text::RealConversion::converted) {
    writeAndCheck(parsed.value, w, d);
    writeAndCheck(parsed.value, 0, 2);
  }
  text::resetArithmetic();
  if (size >= 12) writeAndCheck(validExtended(data + 2), w, d);
  return 0;
}
