// A reals file that reaches for the run frame, a layer above it: must not
// compile.
#include "run_frame.h"
