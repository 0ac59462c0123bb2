// The process's entry, linked into the executable alone.
#include "segcross.h"

int main(int argc, char* argv[]) {
  return segcross::programMain(argc, argv);
}
