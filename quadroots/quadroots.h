// quadroots's entry: its command line and its run (run.cpp). main() calls it;
// the tests and fuzz targets call it to run the program in their process.
#pragma once

namespace quadroots {

// Returns the exit code.
int programMain(int argc, const char* const argv[]);

}  // namespace quadroots
