// The process's entry, linked into the executable alone.
#include "trikind.h"

int main(int argc, char* argv[]) {
  return trikind::programMain(argc, argv);
}
