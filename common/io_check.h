// The pending I/O error code and the I/O check.
//
// Failing operations only record a code here (a later failure overwrites an
// earlier one) and carry on; ioCheck() is the one place that acts on it.
#pragma once

namespace text {

// I/O codes set by the library itself.
inline constexpr int kStreamNotOpen = 103;     // flush or close of a closed stream
inline constexpr int kNotOpenForInput = 104;   // read from a stream not open for input
inline constexpr int kNotOpenForOutput = 105;  // write to a stream not open for output
inline constexpr int kInvalidNumber = 106;     // a token that does not convert

void setIoError(int code);
int pendingIoError();
// Returns the pending code and clears it.
int takeIoError();

// Ends the run with the I/O failure report when a code is pending; otherwise
// does nothing. Programs call it after every read statement, write
// statement, open and close.
void ioCheck();

}  // namespace text
