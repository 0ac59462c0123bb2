// Reals read from and written to a stream: tokens of at most 64 bytes, the
// end of the input, malformed tokens, and writes as one piece.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../stream_fixture.h"
#include "arithmetic.h"
#include "quiet_reports.h"
#include "real_text.h"
#include "statements.h"

namespace {

using text::Extended;

class RealStream : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    text::resetArithmetic();
  }
};

TEST_F(RealStream, ReadsTokensSeparatedByBlanks) {
  // The 70-digit run is cut after 64 bytes; the last 6 digits are the next
  // number.
  const std::string longRun = "1" + std::string(63, '0') + "123456";
  text::TextStream& in = inputFrom("  1.5\t-2e3\r\n.5 " + longRun + "\r\n-0");
  EXPECT_EQ(text::readReal(in), 1.5);
  EXPECT_EQ(text::readReal(in), -2000);
  EXPECT_EQ(text::readReal(in), 0.5);
  EXPECT_EQ(text::readReal(in), text::parseReal(longRun.substr(0, 64)).value);
  EXPECT_EQ(text::readReal(in), 123456);
  const Extended negativeZero = text::readReal(in);
  EXPECT_EQ(negativeZero, 0);
  EXPECT_TRUE(text::signbit(negativeZero));
  // At the end of the input: +0.0 and no error.
  const Extended atEnd = text::readReal(in);
  EXPECT_EQ(atEnd, 0);
  EXPECT_FALSE(text::signbit(atEnd));
  EXPECT_EQ(text::pendingIoError(), 0);
}

TEST_F(RealStream, MalformedTokenSetsCode106AndReadingGoesOn) {
  text::TextStream& in = inputFrom("1,5 2\x1a 3");
  (void)text::readReal(in);
  EXPECT_EQ(text::takeIoError(), text::kInvalidNumber);
  EXPECT_EQ(text::readReal(in), 2);
  // Ctrl-Z ends the input.
  EXPECT_EQ(text::readReal(in), 0);
  EXPECT_EQ(text::pendingIoError(), 0);
}

TEST_F(RealStream, ValueBeyondTheRangeEndsTheRunAtTheRead) {
  // 1e5120 is an overflow like 1e4933 (audit: it read as +infinity).
  const QuietReports quiet;
  for (const char* token : {"1e4933", "1e5120"}) {
    text::TextStream& in = inputFrom(token);
    EXPECT_THROW((void)text::readReal(in), text::RunEnded) << token;
    text::closeStandardStreams();
    text::resetStandardStreams();
  }
}

TEST_F(RealStream, WritesFieldsInAStatement) {
  text::TextStream& out = outputToFile();
  text::writeLine(out, "POINT ", text::RealField{.value = 1, .width = 10, .decimals = 10}, ' ',
                  text::RealField{.value = -0.0, .width = 0, .decimals = 2}, ' ',
                  text::RealField{.value = 1e40, .width = 15, .decimals = 8});
  // A text longer than the stream buffer goes out whole.
  text::writeLine(out,
                  text::RealField{.value = text::Extended{1.0} / 3, .width = 0, .decimals = 216});
  text::close(out);
  EXPECT_EQ(text::pendingIoError(), 0);
  EXPECT_EQ(readFile("output.txt"), "POINT 1.0000000000 -0.00  1.000000E+0040\r\n0." +
                                        std::string(17, '3') + std::string(199, '0') + "\r\n");
}

}  // namespace
