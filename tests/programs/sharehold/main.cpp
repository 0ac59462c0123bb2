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

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

DWORD holdMilliseconds = 0;

bool is(const char* word, const char* name) {
  return std::strcmp(word, name) == 0;
}

// Writes to a standard handle; a test that cannot read it fails on its own.
void say(DWORD which, const std::string& text) {
  DWORD written = 0;
  WriteFile(GetStdHandle(which), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

int usage(const char* why) {
  say(STD_ERROR_HANDLE, std::string("sharehold: ") + why +
                            "\nusage: sharehold FILE read|write none|read|readwrite SECONDS\n");
  return 2;
}

// Ends the process once the time is up; the file's handle goes with it.
DWORD WINAPI endInTime(LPVOID /*unused*/) {
  Sleep(holdMilliseconds);
  ExitProcess(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return usage("four arguments");
  const char* path = argv[1];
  DWORD access = 0;
  if (is(argv[2], "read")) {
    access = GENERIC_READ;
  } else if (is(argv[2], "write")) {
    access = GENERIC_READ | GENERIC_WRITE;
  } else {
    return usage("the access is read or write");
  }
  DWORD share = 0;
  if (is(argv[3], "read")) {
    share = FILE_SHARE_READ;
  } else if (is(argv[3], "readwrite")) {
    share = FILE_SHARE_READ | FILE_SHARE_WRITE;
  } else if (!is(argv[3], "none")) {
    return usage("the sharing is none, read or readwrite");
  }
  const long seconds = std::strtol(argv[4], nullptr, 10);
  if (seconds <= 0 || seconds > 3600) return usage("SECONDS is 1 to 3600");
  holdMilliseconds = static_cast<DWORD>(seconds) * 1000;

  const HANDLE file =
      CreateFileA(path, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    say(STD_ERROR_HANDLE, "sharehold: cannot open " + std::string(path) + ": error " +
                              std::to_string(GetLastError()) + "\n");
    return 3;
  }
  if (CreateThread(nullptr, 0, endInTime, nullptr, 0, nullptr) == nullptr) {
    say(STD_ERROR_HANDLE, "sharehold: no timer: error " + std::to_string(GetLastError()) + "\n");
    return 3;
  }
  say(STD_OUTPUT_HANDLE, "held\n");

  char rest[64];
  DWORD got = 0;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  while (ReadFile(input, rest, sizeof rest, &got, nullptr) != 0 && got > 0) {
  }
  CloseHandle(file);
  return 0;
}
