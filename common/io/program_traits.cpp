/*
 * Holds the current traits in one shared variable, kExceptionToStdErr until setProgramTraits
 * copies in others.
 */
#include "program_traits.h"

namespace text {

namespace {
ProgramTraits currentTraits = kExceptionToStdErr;
}  // namespace

const ProgramTraits& programTraits() {
  return currentTraits;
}

void setProgramTraits(const ProgramTraits& traits) {
  currentTraits = traits;
}

}  // namespace text
