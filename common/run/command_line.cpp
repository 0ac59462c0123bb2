#include "command_line.h"

#include <string_view>

#include "each.h"
#include "host.h"
#include "integer_text.h"
#include "run_frame.h"
#include "shell_word.h"

namespace text {
namespace {

// A refused command line and a cut --each run share the one code that says
// "not every input was answered", as grep's and diff's trouble does.
static_assert(kUsageErrorExitCode == kRunCutShort);

// The package, its version and its licence's copyright line, handed in by
// the build.
constexpr std::string_view kPackage = CN_PACKAGE;
constexpr std::string_view kVersion = CN_VERSION;
constexpr std::string_view kCopyright = CN_COPYRIGHT;

// All of the text goes through the host, which converts what reaches a
// console to its code page, as it does for reports.
bool writeTo(host::StandardHandle handle, std::string_view piece) {
  return host::writeUnbuffered(handle, piece.data(), piece.size()) == 0;
}

bool writeOut(std::string_view piece) {
  return writeTo(host::StandardHandle::output, piece);
}

// Where the manual page is: installed for man(1) on Linux; on Windows an
// HTML page in the zip's doc folder, beside the programs' bin folder.
bool writeManualPage(const ProgramAbout& about) {
  if constexpr (kWindowsHost) {
    return writeOut("Manual page: doc\\") && writeOut(about.name) &&
           writeOut(".html in the zip this program came in\n");
  }
  return writeOut("Manual page: ") && writeOut(about.name) && writeOut("(1), shown by: man ") &&
         writeOut(about.name) && writeOut("\n");
}

bool writeCode(int code) {
  char digits[kIntegerTextLength];
  const std::size_t length = formatInteger(code, digits);
  return writeOut({digits, length});
}

bool writeHelp(const ProgramAbout& about) {
  bool written = writeOut("Usage: ") && writeOut(about.name) &&
                 writeOut(" [--help | --version | --each [--strict]]\n");
  for (const std::string_view piece : about.description) written = written && writeOut(piece);
  return written && writeOut(kWindowsHost ? "\n  --help, /? " : "\n  --help     ") &&
         writeOut(
             "print this help and exit\n"
             "  --version  print the version and exit\n"
             "  --each     answer many inputs: every line of standard input is one\n"
             "             input, and its answer one line of standard output (an\n"
             "             answer of several lines after a line #<count>, a failure\n"
             "             as ! and its exit code and report); no file is used\n"
             "  --strict   with --each: an input line with more or fewer numbers than\n"
             "             one input, or anything after its last, fails (I/O code 108)\n"
             "Without an argument it runs once. --help and --version win over any other\n"
             "argument; any argument other than these, --strict without --each, and an\n"
             "operand such as a file name are refused (exit code ") &&
         writeCode(kUsageErrorExitCode) && writeOut(") before anything is\nread.\n") &&
         writeOut("Exit status with --each: ") && writeCode(kEveryRecordAnswered) &&
         writeOut(" every input answered; ") && writeCode(kSomeRecordsFailed) &&
         writeOut(
             " every input answered,\n"
             "some failed (their ! lines); ") &&
         writeCode(kRunCutShort) &&
         writeOut(
             " stopped before answering every input (a\n"
             "failed read or write, its report on standard error), or a usage error.\n") &&
         writeManualPage(about);
}

// As GNU's programs say it: the program, its package and version, the
// copyright and the licence.
bool writeVersion(const ProgramAbout& about) {
  return writeOut(about.name) && writeOut(" (") && writeOut(kPackage) && writeOut(") ") &&
         writeOut(kVersion) && writeOut("\n") && writeOut(kCopyright) &&
         writeOut(
             "\nLicense MIT: the terms are in the LICENSE that comes with the programs.\n"
             "This is free software: you are free to change and redistribute it.\n"
             "There is NO WARRANTY, to the extent permitted by law.\n");
}

enum class CommandLineRequest { run, each, help, version, refused, strictAlone };

struct CommandLine {
  CommandLineRequest request = CommandLineRequest::run;
  bool strict = false;       // --strict came with --each
  std::string_view refused;  // the argument refused, for a usage error
};

// What the arguments after the program's name ask for. --help and --version
// win over any other argument (before a "--"), as in GNU's programs: the
// first of them is answered. Otherwise the arguments are --each, with
// --strict if wanted, in either order; anything else (an operand such as a
// file name included) is refused, and so is --strict without --each.
CommandLine commandLineOf(int argc, const char* const argv[]) {
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    if (argument == "--") break;
    if (argument == "--help" || (kWindowsHost && argument == "/?"))
      return {.request = CommandLineRequest::help, .strict = false, .refused = {}};
    if (argument == "--version")
      return {.request = CommandLineRequest::version, .strict = false, .refused = {}};
  }
  CommandLine line;
  bool each = false;
  for (int at = 1; at < argc; ++at) {
    const std::string_view argument = argv[at];
    if (argument == "--each") {
      each = true;
    } else if (argument == "--strict") {
      line.strict = true;
    } else {
      return {.request = CommandLineRequest::refused, .strict = false, .refused = argument};
    }
  }
  if (each) line.request = CommandLineRequest::each;
  if (line.strict && !each) line.request = CommandLineRequest::strictAlone;
  return line;
}

// The exit code of a help or version that was `written`, or not.
int answered(bool written, const ProgramAbout& about) {
  if (written) return 0;
  // A help cut short must not look like a success, for example in a script
  // that saves it.
  (void)(writeTo(host::StandardHandle::error, about.name) &&
         writeTo(host::StandardHandle::error, ": cannot write to standard output\n"));
  return 1;
}

// The length of the UTF-8 character at the start of `text` when it is a
// well-formed one that a terminal shows rather than acts on (not one of
// the C1 controls, U+0080 to U+009F); otherwise 0.
std::size_t shownCharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xf0 && lead < 0xf5 ? 4
                             : lead >= 0xe0              ? 3
                             : lead >= 0xc2              ? 2
                                                         : 0;
  if (length == 0 || length > text.size()) return 0;
  unsigned codePoint = lead & (0x7f >> length);
  for (std::size_t at = 1; at < length; ++at) {
    const auto next = static_cast<unsigned char>(text[at]);
    if ((next & 0xc0) != 0x80) return 0;
    codePoint = codePoint << 6 | (next & 0x3f);
  }
  constexpr unsigned kSmallest[] = {0, 0, 0xa0, 0x800, 0x10000};
  const bool surrogate = codePoint >= 0xd800 && codePoint < 0xe000;
  return codePoint >= kSmallest[length] && codePoint < 0x110000 && !surrogate ? length : 0;
}

// Writes `text` as a terminal shows it without acting on it: printable
// ASCII and well-formed UTF-8 characters as they are, a backslash as \\,
// and any other byte (a control, such as a line break or ESC, or a byte of
// no character) as \xHH. A line break cannot split the one line, and an
// escape sequence cannot reach the terminal.
bool writeEscaped(host::StandardHandle handle, std::string_view text) {
  std::size_t plain = 0;  // the start of the bytes not written yet
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= ' ' && byte < 0x7f && byte != '\\') {
      ++at;
      continue;
    }
    if (const std::size_t length = byte >= 0x80 ? shownCharacterLength(text.substr(at)) : 0;
        length > 0) {
      at += length;
      continue;
    }
    constexpr char kDigits[] = "0123456789abcdef";
    const char escaped[] = {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0xf]};
    const std::string_view escape =
        byte == '\\' ? std::string_view("\\\\") : std::string_view(escaped, sizeof escaped);
    if (!writeTo(handle, text.substr(plain, at - plain)) || !writeTo(handle, escape)) return false;
    plain = ++at;
  }
  return writeTo(handle, text.substr(plain));
}

// The usage error: one line that names the argument, so that a typing habit
// ("-h", "/?" on Linux) shows what happened instead of a run.
int refuse(std::string_view argument, const ProgramAbout& about) {
  constexpr auto kError = host::StandardHandle::error;
  (void)(writeTo(kError, about.name) && writeTo(kError, ": unknown argument '") &&
         writeEscaped(kError, argument) && writeTo(kError, "'. Try '") &&
         writeTo(kError, about.name) && writeTo(kError, " --help'.\n"));
  return kUsageErrorExitCode;
}

// --strict judges the records of --each; alone it would judge nothing.
int refuseStrictAlone(const ProgramAbout& about) {
  constexpr auto kError = host::StandardHandle::error;
  (void)(writeTo(kError, about.name) &&
         writeTo(kError, ": --strict goes only with --each. Try '") &&
         writeTo(kError, about.name) && writeTo(kError, " --help'.\n"));
  return kUsageErrorExitCode;
}

}  // namespace

int runCommand(int argc, const char* const argv[], const ProgramAbout& about,
               const ProgramTraits& traits, void (*body)(), EachRun each) {
  // A write to a closed pipe or past the file size limit is a failed write,
  // reported as such, never a silent end by a signal: once, for every path.
  host::ignoreWriteSignals();
  const CommandLine line = commandLineOf(argc, argv);
  switch (line.request) {
    case CommandLineRequest::run:
      return runProgram(traits, body);
    case CommandLineRequest::each:
      if (each.body == nullptr) each.body = body;
      return runEach(traits, each, line.strict);
    case CommandLineRequest::refused:
      return refuse(line.refused, about);
    case CommandLineRequest::strictAlone:
      return refuseStrictAlone(about);
    case CommandLineRequest::help:
      return answered(writeHelp(about), about);
    case CommandLineRequest::version:
      break;
  }
  return answered(writeVersion(about), about);
}

}  // namespace text
