/* The practical floor for one run of a console program on this machine: a
   minimal C program that reads one line and writes one line. Built twice:
   `floor` reads standard input and writes standard output, like trikind,
   primesplit and quadroots; `floor_files` (FLOOR_FILES defined) opens
   "input.txt" and creates "output.txt" in its working directory, like
   segcross, gridfill and latticecross. The start-up benchmark compares every
   program with the floor that does the same I/O. */
#include <stdio.h>

int main(void) {
  char line[256];
#ifdef FLOOR_FILES
  FILE* in = fopen("input.txt", "r");
  if (in == NULL || fgets(line, sizeof line, in) == NULL) line[0] = '\0';
  if (in != NULL) fclose(in);
  FILE* out = fopen("output.txt", "w");
  if (out == NULL) return 1;
  fputs("0\r\n", out);
  return fclose(out) == 0 ? 0 : 1;
#else
  if (fgets(line, sizeof line, stdin) == NULL) line[0] = '\0';
  fputs("0\r\n", stdout);
  return 0;
#endif
}
