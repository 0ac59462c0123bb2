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

// The steps of a run up to its factors: reads the number and writes it and
// "=". Not inlined, nor is FactorWriter::write: a single run and the records
// of --each take the same steps whichever loop finds the factors, and a
// report names the same one for both.
__attribute__((noinline)) std::int32_t readAndWriteNumber(text::TextStream& in,
                                                          text::TextStream& out) {
  const std::int32_t n = text::readInteger(in);
  text::ioCheck();

  text::write(out, n, '=');
  text::ioCheck();
  return n;
}

// Writes the factors joined by '*', each as soon as the loop finds it.
class FactorWriter {
 public:
  explicit FactorWriter(text::TextStream& out) : out_(out) {}
  __attribute__((noinline)) void write(std::int32_t factor) {
    if (!first_) {
      text::write(out_, '*');
      text::ioCheck();
    }
    first_ = false;
    text::write(out_, factor);
    text::ioCheck();
  }

 private:
  text::TextStream& out_;
  bool first_ = true;
};

void factorizeOneNumber() {
  text::TextStream& out = text::standardOutput();
  const std::int32_t n = readAndWriteNumber(text::standardInput(), out);
  FactorWriter writer(out);
  primesplit::forEachPrimeFactor(n, [&](std::int32_t factor) { writer.write(factor); });
}

// The same steps for --each: the same factors, faster, from the table that
// --each builds before its first record.
void factorizeByTable() {
  text::TextStream& out = text::standardOutput();
  const std::int32_t n = readAndWriteNumber(text::standardInput(), out);
  FactorWriter writer(out);
  primesplit::forEachPrimeFactorByTable(n, [&](std::int32_t factor) { writer.write(factor); });
}

}  // namespace

int primesplit::programMain(int argc, const char* const argv[]) {
  return text::runCommand(argc, argv, kAbout, text::kExceptionToStdErr, factorizeOneNumber,
                          {.body = factorizeByTable, .prepare = primesplit::buildPrimeTable});
}
