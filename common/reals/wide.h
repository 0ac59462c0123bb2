// 128-bit integers: exact products of 64-bit values, and numerators that
// extendedFromWide() rounds once.
//
// Where the compiler has a 128-bit integer (64-bit targets) Wide is that
// type; __extension__ keeps the pedantic build quiet about it. 32-bit
// targets have none, and use PortableWide: two 64-bit halves in two's
// complement, with the operations the programs use. Both kinds are built
// on 64-bit machines, where a test holds them to the same results.
#pragma once

#include <bit>
#include <compare>
#include <concepts>
#include <cstdint>
#include <type_traits>

namespace text {

template <bool Signed>
class PortableInteger128 {
 public:
  constexpr PortableInteger128() = default;

  // Every built-in integer converts, sign-extended where it is signed.
  template <std::integral Integer>
  constexpr PortableInteger128(Integer value)  // NOLINT(google-explicit-constructor)
      : low_(static_cast<std::uint64_t>(value)) {
    if constexpr (std::is_signed_v<Integer>) high_ = value < 0 ? ~std::uint64_t{0} : 0;
  }
  // The other signedness: the same bits, as a cast between built-in types.
  explicit constexpr PortableInteger128(PortableInteger128<!Signed> other)
      : low_(other.low()), high_(other.high()) {}

  static constexpr PortableInteger128 ofHalves(std::uint64_t high, std::uint64_t low) {
    PortableInteger128 v;
    v.high_ = high;
    v.low_ = low;
    return v;
  }
  constexpr std::uint64_t high() const { return high_; }
  constexpr std::uint64_t low() const { return low_; }

  // The low bits, as a cast to a narrower built-in integer.
  template <std::integral Integer>
  explicit constexpr operator Integer() const {
    return static_cast<Integer>(low_);
  }

  friend constexpr PortableInteger128 operator+(PortableInteger128 a, PortableInteger128 b) {
    const std::uint64_t low = a.low_ + b.low_;
    return ofHalves(a.high_ + b.high_ + (low < a.low_ ? 1 : 0), low);
  }
  friend constexpr PortableInteger128 operator-(PortableInteger128 a, PortableInteger128 b) {
    return ofHalves(a.high_ - b.high_ - (a.low_ < b.low_ ? 1 : 0), a.low_ - b.low_);
  }
  friend constexpr PortableInteger128 operator-(PortableInteger128 a) {
    return PortableInteger128{} - a;
  }
  // The low 128 bits of the product, as for built-in integers; for signed
  // operands that is the product itself whenever it fits.
  friend constexpr PortableInteger128 operator*(PortableInteger128 a, PortableInteger128 b) {
    PortableInteger128 product = fullProduct(a.low_, b.low_);
    product.high_ += a.low_ * b.high_ + a.high_ * b.low_;
    return product;
  }
  friend constexpr PortableInteger128 operator|(PortableInteger128 a, PortableInteger128 b) {
    return ofHalves(a.high_ | b.high_, a.low_ | b.low_);
  }
  friend constexpr PortableInteger128 operator&(PortableInteger128 a, PortableInteger128 b) {
    return ofHalves(a.high_ & b.high_, a.low_ & b.low_);
  }
  friend constexpr PortableInteger128 operator^(PortableInteger128 a, PortableInteger128 b) {
    return ofHalves(a.high_ ^ b.high_, a.low_ ^ b.low_);
  }
  friend constexpr PortableInteger128 operator~(PortableInteger128 a) {
    return ofHalves(~a.high_, ~a.low_);
  }
  // Shifts by 0 to 127 places; a signed value shifts right arithmetically.
  friend constexpr PortableInteger128 operator<<(PortableInteger128 a, int places) {
    if (places == 0) return a;
    if (places >= 64) return ofHalves(a.low_ << (places - 64), 0);
    return ofHalves((a.high_ << places) | (a.low_ >> (64 - places)), a.low_ << places);
  }
  friend constexpr PortableInteger128 operator>>(PortableInteger128 a, int places) {
    if (places == 0) return a;
    const std::uint64_t fill = Signed && a.negative() ? ~std::uint64_t{0} : 0;
    if (places >= 64) {
      const int rest = places - 64;
      const std::uint64_t low = rest == 0 ? a.high_ : (a.high_ >> rest) | (fill << (64 - rest));
      return ofHalves(fill, low);
    }
    return ofHalves((a.high_ >> places) | (fill << (64 - places)),
                    (a.low_ >> places) | (a.high_ << (64 - places)));
  }

  constexpr PortableInteger128& operator+=(PortableInteger128 b) { return *this = *this + b; }
  constexpr PortableInteger128& operator-=(PortableInteger128 b) { return *this = *this - b; }
  constexpr PortableInteger128& operator*=(PortableInteger128 b) { return *this = *this * b; }
  constexpr PortableInteger128& operator<<=(int places) { return *this = *this << places; }
  constexpr PortableInteger128& operator>>=(int places) { return *this = *this >> places; }

  friend constexpr bool operator==(PortableInteger128 a, PortableInteger128 b) = default;
  friend constexpr std::strong_ordering operator<=>(PortableInteger128 a, PortableInteger128 b) {
    if (a.high_ != b.high_) {
      if constexpr (Signed) {
        return static_cast<std::int64_t>(a.high_) <=> static_cast<std::int64_t>(b.high_);
      } else {
        return a.high_ <=> b.high_;
      }
    }
    return a.low_ <=> b.low_;
  }

 private:
  constexpr bool negative() const { return (high_ >> 63) != 0; }

  // The whole 128-bit product of two 64-bit values, from 32-bit halves.
  static constexpr PortableInteger128 fullProduct(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t kHalf = 0xFFFFFFFF;
    const std::uint64_t aLow = a & kHalf, aHigh = a >> 32;
    const std::uint64_t bLow = b & kHalf, bHigh = b >> 32;
    const std::uint64_t lowLow = aLow * bLow;
    const std::uint64_t highLow = aHigh * bLow;
    const std::uint64_t lowHigh = aLow * bHigh;
    const std::uint64_t middle = (lowLow >> 32) + (highLow & kHalf) + (lowHigh & kHalf);
    return ofHalves(aHigh * bHigh + (highLow >> 32) + (lowHigh >> 32) + (middle >> 32),
                    (middle << 32) | (lowLow & kHalf));
  }

  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
};

using PortableWide = PortableInteger128<true>;
using PortableUnsignedWide = PortableInteger128<false>;

#if defined(__SIZEOF_INT128__)
__extension__ typedef __int128 Wide;
__extension__ typedef unsigned __int128 UnsignedWide;
#else
using Wide = PortableWide;
using UnsignedWide = PortableUnsignedWide;
#endif

}  // namespace text
