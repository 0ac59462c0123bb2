// The name of a private answer file (host::createPrivate) that has to have
// one: the answer's own name, the mark ".~" and 16 hexadecimal digits of a
// random number. One scheme for every host, so that a file a killed run left
// behind is known by its name alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace text::host {

inline constexpr char kPrivateMark[] = ".~";
inline constexpr std::size_t kRandomDigits = 16;

// How many random names a run tries before it gives up: a clash of 64-bit
// random numbers means the names are not random at all.
inline constexpr int kNameAttempts = 8;

// `name`, the mark and `random` in hexadecimal, into `out`; false when it
// does not fit.
template <std::size_t Capacity>
bool formatPrivateName(const char* name, std::uint64_t random, char (&out)[Capacity]) {
  const int length = std::snprintf(out, Capacity, "%s%s%016llx", name, kPrivateMark,
                                   static_cast<unsigned long long>(random));
  return length > 0 && static_cast<std::size_t>(length) < Capacity;
}

// Whether `entry` is a private file's name for `name`.
inline bool isPrivateName(const char* entry, const char* name) {
  const std::size_t length = std::strlen(name);
  constexpr std::size_t kMarkLength = sizeof kPrivateMark - 1;
  if (std::strncmp(entry, name, length) != 0) return false;
  if (std::strncmp(entry + length, kPrivateMark, kMarkLength) != 0) return false;
  const char* digits = entry + length + kMarkLength;
  return std::strlen(digits) == kRandomDigits &&
         std::strspn(digits, "0123456789abcdef") == kRandomDigits;
}

}  // namespace text::host
