// The process's entry, linked into the executable alone.
#include "latticecross.h"

int main(int argc, char* argv[]) {
  return latticecross::programMain(argc, argv);
}
