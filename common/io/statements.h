// Read and write statements: the unit after which a program runs its I/O check.
//
//   writeLine(out, "POINT ", RealField{.value = x, .width = 10, .decimals = 10}, ' ',
//             RealField{.value = y, .width = 10, .decimals = 10});
//   ioCheck();
//
// A write statement writes its items in order; with writeLine it ends with a
// line end, otherwise with the stream's flush action. Integers are written in
// their shortest form, characters and strings as they are. A program that
// writes reals includes real_text.h, whose RealField items are found here by
// their namespace; an integer-only program does not pull in real arithmetic.
#pragma once

#include <concepts>
#include <cstdint>

#include "integer_text.h"
#include "stream.h"

namespace text {

inline void writeItem(TextStream& stream, char c) {
  writeChar(stream, c);
}
inline void writeItem(TextStream& stream, const char* s) {
  writeString(stream, s);
}
template <std::integral T>
requires(!std::same_as<T, char> && !std::same_as<T, bool>) inline void writeItem(TextStream& stream,
                                                                                 T v) {
  writeInteger(stream, static_cast<std::int64_t>(v));
}

template <class... Items>
void write(TextStream& stream, const Items&... items) {
  (writeItem(stream, items), ...);
  endWriteStatement(stream);
}

template <class... Items>
void writeLine(TextStream& stream, const Items&... items) {
  (writeItem(stream, items), ...);
  writeLineEnd(stream);
}

// Reads integers into the given variables, in order, as one statement.
template <class... Targets>
void readIntegers(TextStream& stream, Targets&... targets) {
  ((targets = readInteger(stream)), ...);
}

}  // namespace text
