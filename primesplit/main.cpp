// The process's entry, linked into the executable alone.
#include "primesplit.h"

int main(int argc, char* argv[]) {
  return primesplit::programMain(argc, argv);
}
