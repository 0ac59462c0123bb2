// The process's entry, linked into the executable alone.
#include "quadroots.h"

int main(int argc, char* argv[]) {
  return quadroots::programMain(argc, argv);
}
