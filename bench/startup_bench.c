/* Whole-process start-up benchmark.

   usage: startup_bench RUNS DIRECTORY STDIN_FILE PROGRAM [BASELINE]

   Runs PROGRAM and BASELINE alternately (A B A B ...) RUNS times each, each
   as a fresh process started in DIRECTORY with STDIN_FILE as standard input
   and standard output and error discarded, and prints the median, minimum and
   maximum wall time of each and the ratio of the medians. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double runOnce(const char* program, const char* directory, const char* stdinFile) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, directory);
  posix_spawn_file_actions_addopen(&actions, 0, stdinFile, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {(char*)program, NULL};
  const double start = now();
  pid_t pid;
  if (posix_spawn(&pid, program, &actions, NULL, argv, environ) != 0) {
    perror(program);
    exit(2);
  }
  int status;
  waitpid(pid, &status, 0);
  const double elapsed = now() - start;
  posix_spawn_file_actions_destroy(&actions);
  return elapsed;
}

static int compare(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static void summarise(const char* label, double* times, int runs, double* median) {
  qsort(times, (size_t)runs, sizeof *times, compare);
  *median = times[runs / 2];
  printf("%-12s median %8.1f us   min %8.1f us   max %8.1f us\n", label, *median * 1e6,
         times[0] * 1e6, times[runs - 1] * 1e6);
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s RUNS DIRECTORY STDIN_FILE PROGRAM [BASELINE]\n", argv[0]);
    return 2;
  }
  const int runs = atoi(argv[1]);
  const char* directory = argv[2];
  const char* stdinFile = argv[3];
  const char* program = argv[4];
  const char* baseline = argc > 5 ? argv[5] : NULL;
  double* a = calloc((size_t)runs, sizeof *a);
  double* b = calloc((size_t)runs, sizeof *b);
  for (int i = 0; i < runs; ++i) {
    a[i] = runOnce(program, directory, stdinFile);
    if (baseline) b[i] = runOnce(baseline, directory, stdinFile);
  }
  double medianA, medianB;
  const char* name = strrchr(program, '/') ? strrchr(program, '/') + 1 : program;
  summarise(name, a, runs, &medianA);
  if (baseline) {
    summarise("floor", b, runs, &medianB);
    printf("ratio %.2f\n", medianA / medianB);
  }
  free(a);
  free(b);
  return 0;
}
