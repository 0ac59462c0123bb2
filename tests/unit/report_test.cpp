/*
 * Checks the exact bytes of exception reports, runtime error reports and I/O messages. Most tests
 * format into a local buffer and compare the text; the last one raises a whole report, catches the
 * end of the run and inspects what a sink stored in a shared string.
 */
#include "report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the string from the returned length, so the result does not depend on a terminating zero.
std::string exceptionReport(const char* message, text::ReportLayout layout) {
  char out[512];
  const std::size_t length =
      text::formatExceptionReport(out, sizeof out, "EInOutError", message, "prog", 0x1A2Bu, layout);
  return {out, length};
}

TEST(Report, ExceptionReportInBothLayouts) {
  EXPECT_EQ(exceptionReport("File not found", text::ReportLayout::crlf),
            "Exception EInOutError in module prog at 00001A2B.\r\nFile not found.\r\n\r\n");
  // The lf layout changes the first line end and drops the closing blank line; the message still
  // ends in CR LF.
  EXPECT_EQ(exceptionReport("File not found", text::ReportLayout::lf),
            "Exception EInOutError in module prog at 00001A2B.\nFile not found.\r\n");
}

TEST(Report, MessageGetsAFinalPointOnlyWhenItNeedsOne) {
  EXPECT_EQ(exceptionReport("Done.", text::ReportLayout::lf),
            "Exception EInOutError in module prog at 00001A2B.\nDone.\r\n");
  // An empty message gets no point, but its line end still follows.
  EXPECT_EQ(exceptionReport("", text::ReportLayout::lf),
            "Exception EInOutError in module prog at 00001A2B.\n\r\n");
}

TEST(Report, RuntimeErrorNumberIsRightAlignedInThreePlaces) {
  char out[64];
  std::size_t length = text::formatRuntimeErrorReport(out, sizeof out, 2, 0xABCDEF01u);
  EXPECT_EQ(std::string(out, length), "Runtime error   2 at ABCDEF01\r\n");
  length = text::formatRuntimeErrorReport(out, sizeof out, 106, 0);
  EXPECT_EQ(std::string(out, length), "Runtime error 106 at 00000000\r\n");
}

TEST(Report, IoMessages) {
  char buffer[32];
  const std::pair<int, const char*> table[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {32, "I/O error 32"},
      {1005, "I/O error 1005"},
  };
  for (const auto& [code, message] : table) {
    EXPECT_STREQ(text::ioErrorMessage(code, buffer), message);
  }
}

// A report sink takes the whole report text in place of its destination.
std::string sunkReport;
// The sink has no context argument, so the text goes to a namespace-level string; copying it lets
// the test check it after the exception.
void keepReport(const char* text, std::size_t length) {
  sunkReport.assign(text, length);
}

TEST(Report, ASinkTakesTheReportInsteadOfItsDestination) {
  text::setProgramTraits(text::kExceptionToStdErr);
  text::setReportSink(keepReport);
  try {
    text::reportException("EConvertError", "Bad", 106, 0x10u);
    ADD_FAILURE() << "a report ends the run";
  } catch (const text::RunEnded& ended) {
    // The exit code is 1 even though 106 was passed to reportException.
    EXPECT_EQ(ended.exitCode, 1);
  }
  text::setReportSink(nullptr);
  // The module name is not fixed by this test, so only the text around it is compared.
  EXPECT_TRUE(sunkReport.starts_with("Exception EConvertError in module ")) << sunkReport;
  EXPECT_TRUE(sunkReport.ends_with(" at 00000010.\r\nBad.\r\n\r\n")) << sunkReport;
}

}  // namespace
