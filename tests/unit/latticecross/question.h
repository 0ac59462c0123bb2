// Builds the question the program asks for eight integers as read.
#pragma once

#include <array>
#include <cstdint>

#include "lattice.h"

namespace latticecross::testing {

using Coordinates = std::array<std::int32_t, 8>;

inline Question questionFor(const Coordinates& c) {
  Question q;
  q.S1 = {{c[0], c[1]}, {c[2], c[3]}};
  q.S2 = {{c[4], c[5]}, {c[6], c[7]}};
  q.L1 = LineOf(q.S1);
  q.L2 = LineOf(q.S2);
  q.HasCommonPart = true;
  return q;
}

inline Answer answerFor(const Coordinates& c) {
  return chooseAnswer(questionFor(c));
}

}  // namespace latticecross::testing
