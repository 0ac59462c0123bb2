// The directory latticecross makes its working directory, fixed when it is
// built (the LATTICECROSS_WORKDIR setting), and what --help says of it (help.h).
// Each build defines both in the one source CMake generates for it from
// work_directory.cpp.in; the run (run.cpp) is the same for every build.
#pragma once

#include <span>
#include <string_view>

namespace latticecross {

extern const char* const kWorkDirectory;
// --help's description, in pieces written one after the other.
extern const std::span<const std::string_view> kHelpDescription;

}  // namespace latticecross
