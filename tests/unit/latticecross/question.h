// The two segments the program reads from eight integers, and its answer.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "lattice.h"

namespace latticecross::testing {

using Coordinates = std::array<std::int32_t, 8>;

inline std::pair<IntSegment, IntSegment> segmentsFor(const Coordinates& c) {
  return {{{c[0], c[1]}, {c[2], c[3]}}, {{c[4], c[5]}, {c[6], c[7]}}};
}

inline Answer answerFor(const Coordinates& c) {
  const auto [S1, S2] = segmentsFor(c);
  return chooseAnswer(S1, S2);
}

}  // namespace latticecross::testing
