// sharehold: a test-only Windows program that holds a file open the way
// another program (an editor, a second run) would, so that the tests can
// see what a run does with a file that someone else holds.
//
// usage: sharehold FILE read|write none|read|readwrite SECONDS
//
// Opens the existing FILE for reading or for reading and writing, letting
// others share it for nothing, reading, or reading and writing. Once it
// holds the file it writes "held" and a line end to standard output; it
// lets go when its standard input ends or SECONDS have passed, whichever
// comes first, so that a test that loses track of it cannot leave the file
// held. Exit code 0; 2 for a wrong command line; 3 when the open fails, with
// the system's error code on standard error.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool is(const char* word, const char* name) {
  return std::strcmp(word, name) == 0;
}

// Ends the process once the time is up; the file's handle goes with it.
DWORD WINAPI endAfter(LPVOID milliseconds) {
  Sleep(static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(milliseconds)));
  ExitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: sharehold FILE read|write none|read|readwrite SECONDS\n", stderr);
    return 2;
  }
  const char* path = argv[1];
  DWORD access = 0;
  if (is(argv[2], "read")) {
    access = GENERIC_READ;
  } else if (is(argv[2], "write")) {
    access = GENERIC_READ | GENERIC_WRITE;
  } else {
    std::fputs("sharehold: access is read or write\n", stderr);
    return 2;
  }
  DWORD share = 0;
  if (is(argv[3], "read")) {
    share = FILE_SHARE_READ;
  } else if (is(argv[3], "readwrite")) {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (!is(argv[3], "none")) {
    std::fputs("sharehold: sharing is none, read or readwrite\n", stderr);
    return 2;
  }
  const long seconds = std::strtol(argv[4], nullptr, 10);
  if (seconds <= 0 || seconds > 3600) {
    std::fputs("sharehold: SECONDS is 1 to 3600\n", stderr);
    return 2;
  }

  const HANDLE file =
      CreateFileA(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "sharehold: cannot open %s: error %lu\n", path, GetLastError());
    return 3;
  }
  const ULONG_PTR milliseconds = static_cast<ULONG_PTR>(seconds) * 1000;
  const HANDLE timer =
      CreateThread(nullptr, 0, endAfter, reinterpret_cast<LPVOID>(milliseconds), 0, nullptr);
  if (timer == nullptr) {
    std::fprintf(stderr, "sharehold: no timer thread: error %lu\n", GetLastError());
    return 3;
  }
  std::fputs("held\n", stdout);
  std::fflush(stdout);

  char rest[64];
  DWORD got = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, rest, sizeof rest, &got, nullptr) && got > 0) {
  }
  CloseHandle(file);
  return 0;
}
