// Read statements for reals, beside statements.h: a program that reads reals
// includes this one, so an integer-only program does not pull in real text.
//
//   double a = 0, b = 0, c = 0;
//   readDoubles(in, a, b, c);
//   ioCheck();
#pragma once

#include <concepts>

#include "arithmetic.h"
#include "real_text.h"
#include "stream.h"

namespace text {

// A real read into a variable of type double: read as an extended real and
// stored at once, so a value beyond the double range ends the run at the
// store, before anything later is read.
inline double readDouble(TextStream& stream) {
  return storeDouble(readReal(stream));
}

// Reads doubles into the given variables, in order, as one statement.
template <class... Targets>
requires(std::same_as<Targets, double>&&...) void readDoubles(TextStream& stream,
                                                              Targets&... targets) {
  ((targets = readDouble(stream)), ...);
}

}  // namespace text
