// primesplit: reads one integer from standard input and writes it, "=" and
// its prime factors joined by "*", found by trial division. No line end.
#include "command_line.h"
#include "factorize.h"
#include "io_check.h"
#include "prime_table.h"
#include "primesplit.h"
#include "statements.h"

namespace {

// What --help says: what the program reads and writes, and where.
constexpr std::string_view kDescription[] = {
    "Factorises an integer.\n"
    "Reads one integer from standard input and writes it, = and its prime factors\n"
    "joined by * to standard output, with no line end.\n",
};
constexpr text::ProgramAbout kAbout{"primesplit", kDescription};

void factorizeOneNumber() {
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();

  const std::int32_t n = text::readInteger(in);
  text::ioCheck();

  text::write(out, n, '=');
  text::ioCheck();

  // Each factor is written as soon as the division loop finds it, joined to
  // the one before by '*'.
  bool first = true;
  const auto writeFactor = [&](std::int32_t factor) {
    if (!first) {
      text::write(out, '*');
      text::ioCheck();
    }
    first = false;
    text::write(out, factor);
    text::ioCheck();
  };
  // With --each the table of primes finds the same factors faster.
  if (primesplit::primeTableBuilt()) {
    primesplit::forEachPrimeFactorByTable(n, writeFactor);
  } else {
    primesplit::forEachPrimeFactor(n, writeFactor);
  }
}

}  // namespace

int primesplit::programMain(int argc, const char* const argv[]) {
  return text::runCommand(argc, argv, kAbout, text::kExceptionToStdErr, factorizeOneNumber,
                          {.prepare = primesplit::buildPrimeTable});
}
