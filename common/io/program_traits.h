// The few ways in which the programs differ in their use of the text library.
// Each program hands one of these to runProgram() at start; nothing else in
// the library asks which program is running.
#pragma once

namespace text {

enum class ReportForm {
  exception,     // "Exception <class> in module <name> at <loc>." + message, exit code 1
  runtimeError,  // "Runtime error <nnn> at <loc>", exit code = error number
};

enum class ReportLayout {
  crlf,  // both lines end in CR LF, then an empty line (CR LF)
  lf,    // the first line ends in LF, the second in CR LF
};

enum class ReportDestination { standardError, standardOutput };

struct ProgramTraits {
  bool acceptsSignedHex;  // may a sign stand before "$1F", "0x1f", ...?
  ReportForm form;
  ReportLayout layout;
  ReportDestination destination;
};

// The usual setting: exception report on standard error, CR LF layout.
inline constexpr ProgramTraits kExceptionToStdErr{
    .acceptsSignedHex = true,
    .form = ReportForm::exception,
    .layout = ReportLayout::crlf,
    .destination = ReportDestination::standardError,
};

// The traits of the running program (set by runProgram()).
const ProgramTraits& programTraits();
void setProgramTraits(const ProgramTraits& traits);

}  // namespace text
