/* Whole-process start-up benchmark.

   usage: startup_bench RUNS NAME DIRECTORY STDIN_FILE PROGRAM [NAME DIRECTORY STDIN_FILE PROGRAM
   ...]

   The first program is the baseline. Runs every program once per round, for
   RUNS rounds, so that all of them meet the same moments of a noisy machine. Each run is a fresh
   process started in its DIRECTORY with its STDIN_FILE as standard input and standard output and
   error discarded. Prints one line per program:

     NAME MEDIAN_US MIN_US MAX_US RATIO

   where RATIO is the program's median wall time over the baseline's. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

struct Program {
  const char* name;
  const char* directory;
  const char* stdinFile;
  const char* path;
  double* times;
};

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double runOnce(const struct Program* program) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, program->directory);
  posix_spawn_file_actions_addopen(&actions, 0, program->stdinFile, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char* argv[] = {(char*)program->path, NULL};
  const double start = now();
  pid_t pid;
  if (posix_spawn(&pid, program->path, &actions, NULL, argv, environ) != 0) {
    perror(program->path);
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

int main(int argc, char** argv) {
  if (argc < 6 || (argc - 2) % 4 != 0) {
    fprintf(stderr,
            "usage: %s RUNS NAME DIRECTORY STDIN_FILE PROGRAM [NAME DIRECTORY STDIN_FILE "
            "PROGRAM ...]\n",
            argv[0]);
    return 2;
  }
  const int runs = atoi(argv[1]);
  if (runs < 1) {
    fprintf(stderr, "%s: RUNS must be at least 1\n", argv[0]);
    return 2;
  }
  const int count = (argc - 2) / 4;
  struct Program* programs = calloc((size_t)count, sizeof *programs);
  if (programs == NULL) return 2;
  for (int p = 0; p < count; ++p) {
    char** fields = argv + 2 + 4 * p;
    programs[p] = (struct Program){fields[0], fields[1], fields[2], fields[3],
                                   calloc((size_t)runs, sizeof(double))};
    if (programs[p].times == NULL) return 2;
  }
  // Each round starts one program further on, so that no program always
  // follows the same one (a program that writes a large file can slow the
  // next start) or always comes first.
  for (int i = 0; i < runs; ++i) {
    for (int k = 0; k < count; ++k) {
      const int p = (i + k) % count;
      programs[p].times[i] = runOnce(&programs[p]);
    }
  }
  double baseline = 0;
  for (int p = 0; p < count; ++p) {
    double* times = programs[p].times;
    qsort(times, (size_t)runs, sizeof *times, compare);
    const double median = times[runs / 2];
    if (p == 0) baseline = median;
    printf("%s %.1f %.1f %.1f %.2f\n", programs[p].name, median * 1e6, times[0] * 1e6,
           times[runs - 1] * 1e6, median / baseline);
    free(times);
  }
  free(programs);
  return 0;
}
