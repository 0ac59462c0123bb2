// A scratch directory and clean standard streams for tests that read and
// write through TextStream with files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "io_check.h"
#include "report.h"
#include "stream.h"

class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/streamtest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    directory_ = pattern;
    text::setProgramTraits(text::kExceptionToStdErr);
    text::resetStandardStreams();
    (void)text::takeIoError();
  }

  void TearDown() override {
    text::closeStandardStreams();
    text::resetStandardStreams();
    std::string command = "rm -rf '" + directory_ + "'";
    (void)std::system(command.c_str());
  }

  std::string path(const std::string& name) const { return directory_ + "/" + name; }

  void writeFile(const std::string& name, const std::string& content) const {
    std::ofstream(path(name), std::ios::binary) << content;
  }

  std::string readFile(const std::string& name) const {
    std::ifstream file(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  // Binds the standard input to a file holding `content` and opens it.
  text::TextStream& inputFrom(const std::string& content) {
    writeFile("input.txt", content);
    inputName_ = path("input.txt");
    text::TextStream& in = text::standardInput();
    text::bind(in, inputName_.c_str());
    text::openRead(in);
    EXPECT_EQ(text::pendingIoError(), 0);
    return in;
  }

  // Binds the standard output to "output.txt" and creates it.
  text::TextStream& outputToFile() {
    outputName_ = path("output.txt");
    text::TextStream& out = text::standardOutput();
    text::bind(out, outputName_.c_str());
    text::openWrite(out);
    EXPECT_EQ(text::pendingIoError(), 0);
    return out;
  }

  std::string directory_;
  std::string inputName_;
  std::string outputName_;
};
