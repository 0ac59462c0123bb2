// A host file that reaches for a stream, a layer above it: must not compile.
#include "stream.h"
