// A program's logic that reaches for the run frame, a layer its library does
// not link: must not compile.
#include "command_line.h"
