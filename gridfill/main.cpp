// The process's entry, linked into the executable alone.
#include "gridfill.h"

int main(int argc, char* argv[]) {
  return gridfill::programMain(argc, argv);
}
