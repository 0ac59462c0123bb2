/* The practical floor for one run of a console program on this machine: a
   minimal C program that reads one line from standard input and writes one
   line. The start-up benchmark compares every program with it. */
#include <stdio.h>

int main(void) {
  char line[256];
  if (fgets(line, sizeof line, stdin) == NULL) line[0] = '\0';
  fputs("0\r\n", stdout);
  return 0;
}
