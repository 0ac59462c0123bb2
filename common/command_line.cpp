#include "command_line.h"

#include <cassert>
#include <string_view>

#include "host.h"
#include "run.h"

namespace text {
namespace {

// The project's version, handed in by the build.
constexpr std::string_view kVersion = CN_VERSION;

bool writeOut(std::string_view piece) {
  return host::writeAll(host::standardHandle(host::StandardHandle::output),
                        reinterpret_cast<const unsigned char*>(piece.data()), piece.size())
             .code == 0;
}

bool writeHelp(const ProgramAbout& about) {
  bool written = writeOut("Usage: ") && writeOut(about.name) && writeOut(" [--help | --version]\n");
  for (const std::string_view piece : about.description) written = written && writeOut(piece);
  return written &&
         writeOut(
             "\n"
             "  --help     print this help and exit\n"
             "  --version  print the version and exit\n"
             "Any other argument is ignored.\n"
             "Manual page: ") &&
         writeOut(about.name) && writeOut("(1), shown by: man ") && writeOut(about.name) &&
         writeOut("\n");
}

bool writeVersion(const ProgramAbout& about) {
  return writeOut(about.name) && writeOut(" ") && writeOut(kVersion) && writeOut("\n");
}

enum class CommandLineRequest { run, help, version };

// The first --help or --version among the arguments after the program's
// name; `run` when there is neither.
CommandLineRequest requestOf(int argc, const char* const argv[]) {
  for (int index = 1; index < argc; ++index) {
    const std::string_view argument = argv[index];
    if (argument == "--help") return CommandLineRequest::help;
    if (argument == "--version") return CommandLineRequest::version;
  }
  return CommandLineRequest::run;
}

int answer(CommandLineRequest request, const ProgramAbout& about) {
  assert(request != CommandLineRequest::run);
  const bool written = request == CommandLineRequest::help ? writeHelp(about) : writeVersion(about);
  if (written) return 0;
  // A help cut short must not look like a success, for example in a script
  // that saves it.
  constexpr std::string_view kFailure = ": cannot write to standard output\n";
  (void)host::writeUnbuffered(host::StandardHandle::error, about.name.data(), about.name.size());
  (void)host::writeUnbuffered(host::StandardHandle::error, kFailure.data(), kFailure.size());
  return 1;
}

}  // namespace

int runCommand(int argc, const char* const argv[], const ProgramAbout& about,
               const ProgramTraits& traits, void (*body)()) {
  // A help that cannot be written is reported like any failed write, not
  // ended by a signal.
  host::ignoreWriteSignals();
  const CommandLineRequest request = requestOf(argc, argv);
  if (request != CommandLineRequest::run) return answer(request, about);
  return runProgram(traits, body);
}

}  // namespace text
