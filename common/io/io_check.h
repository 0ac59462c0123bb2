// The I/O check: ends the run with the I/O failure report when a code is
// pending (pending_io.h).
#pragma once

#include "pending_io.h"

namespace text {

// Ends the run with the I/O failure report when a code is pending; otherwise
// does nothing. Programs call it after every read statement, write
// statement, open and close.
void ioCheck();

}  // namespace text
