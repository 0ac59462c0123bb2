// The pending I/O code: one per run, 0 when nothing has failed.
//
// Failing operations only record their code here (a later failure overwrites
// an earlier one) and carry on; the I/O check (io_check.h) is the one place
// that acts on it. The streams and number readers sit above this module and
// below the check.
#pragma once

#include "io_codes.h"

namespace text {

void setIoError(int code);
int pendingIoError();
// Returns the pending code and clears it.
int takeIoError();

}  // namespace text
