// The text of a written real, rounded by the rule stated at formatReal()
// in real_text.h: 18 significant digits (g = y * 10^17), then half up at the
// last wanted digit.
#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>

#include "decimal_scaling.h"
#include "power_tables.h"
#include "real_text.h"

namespace text {

namespace {

constexpr int kMaxWidth = 255;
constexpr int kMaxDecimals = 216;
constexpr int kGeneratedDigits = 18;
// The fixed form is used while the decimal exponent is at most 35.
constexpr int kLargestFixedExponent = 35;
// The most digits ever asked for: 36 integer digits and 216 decimals.
constexpr int kMaxDigits = kLargestFixedExponent + 1 + kMaxDecimals;

// A guard character ('0' or '1') followed by the generated digits.
struct DigitString {
  char text[kMaxDigits + 2];
  char guard() const { return text[0]; }
  const char* digits() const { return text + 1; }
};

// n >= 1 digits of y (0 <= y < 16): the 18 digits of g, then either zeros up
// to n digits or, for n < 18, half-up rounding at digit n, which may carry
// into the guard. Only digit n + 1 is looked at.
DigitString generateDigits(Extended y, int n) {
  // Decimals are limited and the fixed form ends at exponent 35, so the
  // callers never ask for more digits than the string holds.
  assert(n >= 1 && n <= kMaxDigits);
  assert(y >= 0 && y < 16);
  constexpr std::uint64_t kGuardUnit = 1'000'000'000'000'000'000;  // 10^18
  const Extended scaled = y * kPowersT1[17];
  // y < 16, so 0 <= g < 1.6 * 10^18 fits.
  std::uint64_t g = toUnsigned(rint(scaled));
  DigitString result;
  result.text[0] = '0';
  if (g >= kGuardUnit) {
    g -= kGuardUnit;
    result.text[0] = '1';
  }
  for (int i = kGeneratedDigits; i >= 1; --i) {
    result.text[i] = static_cast<char>('0' + g % 10);
    g /= 10;
  }
  if (n >= kGeneratedDigits) {
    for (int i = kGeneratedDigits + 1; i <= n; ++i) result.text[i] = '0';
    return result;
  }
  if (result.text[n + 1] >= '5') {
    // The guard is '0' or '1' and stops the carry at the latest.
    int i = n;
    while (result.text[i] == '9') result.text[i--] = '0';
    ++result.text[i];
  }
  return result;
}

// The longest text is the fixed form: a sign, 37 integer digits (36 and a
// carry into the guard), a point and 216 decimals. The width adds blanks only
// up to 255 characters in all.
static_assert(1 + kLargestFixedExponent + 2 + 1 + kMaxDecimals <= kRealTextCapacity);
static_assert(kMaxWidth <= kRealTextCapacity);

// The text of one real as it is built.
class Text {
 public:
  explicit Text(std::span<char> out) : out_(out) {}
  void put(char c) {
    assert(length_ < out_.size());
    out_[length_++] = c;
  }
  void put(const char* s, int count) {
    for (int i = 0; i < count; ++i) put(s[i]);
  }
  void put(const char* s) {
    while (*s != '\0') put(*s++);
  }
  std::size_t length() const { return length_; }

 private:
  std::span<char> out_;
  std::size_t length_ = 0;
};

// " d.dddE+dddd" with n = w - 8 significant digits (2 to 18), "-" in front
// in place of the blank when the sign bit is set.
void exponentForm(Text& text, DecimalExponent decimal, int w, bool negative) {
  const int n = std::clamp(w - 8, 2, kGeneratedDigits);
  const DigitString digits = generateDigits(decimal.scaled, n);
  int e = decimal.exponent;
  const char* first = digits.digits();
  if (digits.guard() == '1') {
    first = digits.text;
    ++e;
  }
  text.put(negative ? '-' : ' ');
  text.put(first[0]);
  text.put('.');
  text.put(first + 1, n - 1);
  text.put('E');
  text.put(e < 0 ? '-' : '+');
  const int magnitude = e < 0 ? -e : e;  // at most 4951
  text.put(static_cast<char>('0' + magnitude / 1000 % 10));
  text.put(static_cast<char>('0' + magnitude / 100 % 10));
  text.put(static_cast<char>('0' + magnitude / 10 % 10));
  text.put(static_cast<char>('0' + magnitude % 10));
}

// The digits before the point are e + 1 (one more when the rounding carried
// into the guard); with 0 decimals no point is written.
void fixedForm(Text& text, DecimalExponent decimal, int d, bool negative) {
  int integerDigits = decimal.exponent + 1;
  const DigitString digits = generateDigits(decimal.scaled, integerDigits + d);
  const char* first = digits.digits();
  if (digits.guard() == '1') {
    first = digits.text;
    ++integerDigits;
  }
  if (negative) text.put('-');
  text.put(first, integerDigits);
  if (d > 0) {
    text.put('.');
    text.put(first + integerDigits, d);
  }
}

}  // namespace

std::size_t formatReal(Extended x, int w, int d, char* out) {
  w = std::clamp(w, 0, kMaxWidth);
  d = std::min(d, kMaxDecimals);
  // The sign comes from the sign bit: a negative zero, and a negative value
  // that rounds to zero, keep their minus.
  const bool negative = signbit(x);
  char body[kRealTextCapacity];
  Text text(body);
  if (isnan(x)) {
    text.put("Nan");
  } else if (isinf(x)) {
    text.put(negative ? "-Inf" : "+Inf");
  } else {
    const Extended a = fabs(x);
    if (d < 0) {
      exponentForm(text, decimalExponent(a), w, negative);
    } else if (a < 10) {
      fixedForm(text, {0, a}, d, negative);
    } else if (const DecimalExponent decimal = decimalExponent(a);
               decimal.exponent > kLargestFixedExponent) {
      // From 2^120 up.
      exponentForm(text, decimal, w, negative);
    } else {
      fixedForm(text, decimal, d, negative);
    }
  }
  const std::size_t length = text.length();
  const std::size_t blanks =
      static_cast<std::size_t>(w) > length ? static_cast<std::size_t>(w) - length : 0;
  assert(blanks + length <= kRealTextCapacity);
  std::fill(out, out + blanks, ' ');
  std::copy(body, body + length, out + blanks);
  return blanks + length;
}

void writeReal(TextStream& stream, Extended x, int w, int d) {
  char text[kRealTextCapacity];
  const std::size_t length = formatReal(x, w, d, text);
  writeBytes(stream, text, length);
}

}  // namespace text
