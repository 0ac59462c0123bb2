// An io file that reaches for real arithmetic, a layer above it: must not
// compile.
#include "arithmetic.h"
