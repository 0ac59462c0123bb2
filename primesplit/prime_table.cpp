#include "prime_table.h"

#include <array>
#include <bit>
#include <cassert>

namespace primesplit {

namespace {

TablePrime table[kTablePrimes];
bool built = false;

constexpr std::uint32_t kTableBound = 46341;

// The inverse of an odd number modulo 2^32, by Newton's iteration: each
// step doubles the number of correct low bits, from 3 (x = a is right
// modulo 8 for any odd a) to 48.
std::uint32_t inverseOf(std::uint32_t odd) {
  std::uint32_t x = odd;
  for (int step = 0; step < 4; ++step) x *= 2u - odd * x;
  return x;
}

// Arithmetic modulo an odd n below 2^31 in Montgomery's form: x stands for
// x * 2^32 mod n, and a product is reduced by multiplications and a shift
// instead of a division.
class MontgomeryModulus {
 public:
  explicit MontgomeryModulus(std::uint32_t n)
      : n_(n),
        negativeInverse_(0u - inverseOf(n)),
        one_(static_cast<std::uint32_t>((std::uint64_t{1} << 32) % n)),
        square_(static_cast<std::uint32_t>(std::uint64_t{one_} * one_ % n)) {}

  // x in the form, for x < n.
  std::uint32_t from(std::uint32_t x) const { return multiply(x, square_); }
  std::uint32_t one() const { return one_; }
  std::uint32_t minusOne() const { return n_ - one_; }
  std::uint32_t multiply(std::uint32_t a, std::uint32_t b) const {
    return reduce(std::uint64_t{a} * b);
  }

 private:
  // t * 2^-32 mod n for t < n * 2^32; with n < 2^31 the sum cannot overflow.
  std::uint32_t reduce(std::uint64_t t) const {
    const std::uint32_t m = static_cast<std::uint32_t>(t) * negativeInverse_;
    const auto r = static_cast<std::uint32_t>((t + std::uint64_t{m} * n_) >> 32);
    return r >= n_ ? r - n_ : r;
  }

  std::uint32_t n_;
  std::uint32_t negativeInverse_;
  std::uint32_t one_;     // 2^32 mod n: 1 in the form
  std::uint32_t square_;  // 2^64 mod n, which takes a number into the form
};

// The strong probable-prime test of odd n > base to `base`.
bool strongProbablePrime(const MontgomeryModulus& modulus, std::uint32_t n, std::uint32_t base) {
  const std::uint32_t less = n - 1;
  const int twos = std::countr_zero(less);
  const std::uint32_t one = modulus.one();
  const std::uint32_t minusOne = modulus.minusOne();
  // base^(less >> twos), by squaring and multiplying from the top bit down.
  std::uint32_t exponent = less >> twos;
  const std::uint32_t power = modulus.from(base);
  std::uint32_t x = power;
  for (int bit = 30 - std::countl_zero(exponent); bit >= 0; --bit) {
    x = modulus.multiply(x, x);
    if (((exponent >> bit) & 1u) != 0) x = modulus.multiply(x, power);
  }
  if (x == one || x == minusOne) return true;
  for (int round = 1; round < twos; ++round) {
    x = modulus.multiply(x, x);
    if (x == minusOne) return true;
  }
  return false;
}

}  // namespace

void buildPrimeTable() {
  if (built) return;
  // The sieve of Eratosthenes: marks every composite below the bound.
  static std::array<bool, kTableBound> composite{};
  std::size_t count = 0;
  for (std::uint32_t k = 2; k < kTableBound; ++k) {
    if (composite[k]) continue;
    for (std::size_t multiple = static_cast<std::size_t>(k) * k; multiple < kTableBound;
         multiple += k) {
      composite[multiple] = true;
    }
    assert(count < kTablePrimes);
    const std::uint32_t inverse = k == 2 ? 0 : inverseOf(k);
    table[count++] = {
        .prime = k, .square = k * k, .inverse = inverse, .quotientLimit = UINT32_MAX / k};
  }
  assert(count == kTablePrimes);
  built = true;
}

const TablePrime* primeTable() {
  assert(built);
  return table;
}

bool isPrime(std::uint32_t n) {
  assert(n > 61 && n < (1u << 31) && (n & 1u) != 0);
  const MontgomeryModulus modulus(n);
  return strongProbablePrime(modulus, n, 2) && strongProbablePrime(modulus, n, 7) &&
         strongProbablePrime(modulus, n, 61);
}

}  // namespace primesplit
