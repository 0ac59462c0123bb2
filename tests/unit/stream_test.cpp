#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "integer_text.h"
#include "statements.h"
#include "stream_fixture.h"

namespace {

using text::pendingIoError;
using text::readInteger;

TEST_F(StreamTest, NumbersAreSeparatedByAnyBlanks) {
  text::TextStream& in = inputFrom(
      " \t1\r\n2\x01\x1f"
      "3\n\n  -4");
  EXPECT_EQ(readInteger(in), 1);
  EXPECT_EQ(readInteger(in), 2);
  EXPECT_EQ(readInteger(in), 3);
  EXPECT_EQ(readInteger(in), -4);
  EXPECT_EQ(readInteger(in), 0);  // end of input: 0 and no error
  EXPECT_EQ(readInteger(in), 0);
  EXPECT_EQ(pendingIoError(), 0);
}

TEST_F(StreamTest, CtrlZEndsTheInputAndIsNeverConsumed) {
  text::TextStream& in = inputFrom("5\x1a 6\n7");
  EXPECT_EQ(readInteger(in), 5);
  EXPECT_EQ(readInteger(in), 0);
  text::skipToLineEnd(in);
  EXPECT_EQ(readInteger(in), 0);
  EXPECT_EQ(text::peekByte(in), text::kEndOfInput);
  EXPECT_EQ(pendingIoError(), 0);
}

TEST_F(StreamTest, LongTokenIsSplitAfter32Bytes) {
  text::TextStream& in = inputFrom(std::string(31, '0') + "12345");
  EXPECT_EQ(readInteger(in), 1);  // "000...01"
  EXPECT_EQ(readInteger(in), 2345);
  EXPECT_EQ(pendingIoError(), 0);
}

TEST_F(StreamTest, TokensCrossTheBufferBoundary) {
  // The 128-byte buffer refills in the middle of the second number.
  text::TextStream& in = inputFrom(std::string(125, ' ') + "1 23456 7");
  EXPECT_EQ(readInteger(in), 1);
  EXPECT_EQ(readInteger(in), 23456);
  EXPECT_EQ(readInteger(in), 7);
}

// The token reader takes the buffered bytes a buffer at a time; it must
// give exactly the tokens of the byte-by-byte rule: blanks are 0..32, a
// token is at most `maxLength` other bytes, and a Ctrl-Z ends the input.
// Inputs are built so that tokens, blank runs, Ctrl-Z and the longest
// tokens fall on every position around the 128-byte and read-ahead block
// boundaries.
TEST_F(StreamTest, TokensAreThoseOfTheByteByByteRule) {
  const auto modelTokens = [](const std::string& input, std::size_t maxLength) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (true) {
      while (at < input.size() && input[at] != '\x1a' &&
             static_cast<unsigned char>(input[at]) <= ' ')
        ++at;
      if (at == input.size() || input[at] == '\x1a') return tokens;
      std::string token;
      while (at < input.size() && token.size() < maxLength &&
             static_cast<unsigned char>(input[at]) > ' ')
        token += input[at++];
      tokens.push_back(token);
    }
  };
  std::mt19937 random(20261216);
  const std::string pieces[] = {" ",
                                "\r\n",
                                "\t\x01",
                                "-1",
                                "7",
                                "123456789",
                                std::string(32, '8'),
                                std::string(40, '9'),
                                std::string(130, ' ')};
  for (int round = 0; round < 60; ++round) {
    std::string input;
    while (input.size() < 4500) input += pieces[random() % std::size(pieces)];
    if (round % 3 == 0) input.insert(random() % input.size(), "\x1a");
    for (const std::size_t maxLength : {std::size_t{32}, std::size_t{64}}) {
      text::TextStream& in = inputFrom(input);
      std::vector<std::string> tokens;
      char token[64];
      while (const std::size_t length = text::readToken(in, token, maxLength))
        tokens.emplace_back(token, length);
      ASSERT_EQ(tokens, modelTokens(input, maxLength)) << "round " << round;
      EXPECT_EQ(pendingIoError(), 0);
      text::close(in);
    }
  }
}

TEST_F(StreamTest, LargeFileIsReadWhole) {
  // Longer than the read-ahead block below the stream buffer, with numbers
  // straddling both the 128-byte and the block boundaries.
  std::string content;
  for (int i = 0; i < 20000; ++i) content += std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
  text::TextStream& in = inputFrom(content);
  for (int i = 0; i < 20000; ++i) ASSERT_EQ(readInteger(in), i);
  EXPECT_EQ(readInteger(in), 0);
  EXPECT_EQ(pendingIoError(), 0);
}

TEST_F(StreamTest, EndOfInputIsFinalForTheStream) {
  // Bytes that arrive after a refill found the end are never asked for: a
  // console would otherwise wait for another end-of-input key at every later
  // read (audit). Reopening the stream starts afresh.
  text::TextStream& in = inputFrom("1 2");
  EXPECT_EQ(readInteger(in), 1);
  EXPECT_EQ(readInteger(in), 2);
  EXPECT_EQ(readInteger(in), 0);
  std::ofstream(inputName_, std::ios::binary | std::ios::app) << " 3";
  EXPECT_EQ(readInteger(in), 0);
  text::skipToLineEnd(in);
  EXPECT_EQ(text::peekByte(in), text::kEndOfInput);
  EXPECT_EQ(pendingIoError(), 0);
  text::openRead(in);
  EXPECT_EQ(readInteger(in), 1);
  EXPECT_EQ(readInteger(in), 2);
  EXPECT_EQ(readInteger(in), 3);
}

TEST_F(StreamTest, MalformedTokenLeavesCode106AndReadingGoesOn) {
  text::TextStream& in = inputFrom("1 2y 3");
  EXPECT_EQ(readInteger(in), 1);
  (void)readInteger(in);
  EXPECT_EQ(readInteger(in), 3);
  EXPECT_EQ(pendingIoError(), text::kInvalidNumber);
}

TEST_F(StreamTest, SkipToLineEndTakesLfWithOrWithoutCr) {
  text::TextStream& in = inputFrom("1 rest\r\n2 rest\n3 a\rb\n4");
  const int expected[] = {1, 2, 3, 4};
  for (const int value : expected) {
    EXPECT_EQ(readInteger(in), value);
    text::skipToLineEnd(in);
  }
  // A lone CR does not end a line: "3 a\rb\n" is skipped as one line.
  EXPECT_EQ(pendingIoError(), 0);
}

TEST_F(StreamTest, FailedAutomaticOpenLeavesCode104ForTheRead) {
  const std::string missing = path("missing.txt");
  text::bind(text::standardInput(), missing.c_str());
  EXPECT_EQ(readInteger(text::standardInput()), 0);
  EXPECT_EQ(text::takeIoError(), text::kNotOpenForInput);
}

TEST_F(StreamTest, OpenOfMissingFileOrDirectoryGivesItsCode) {
  text::TextStream& in = text::standardInput();
  const std::string missing = path("missing.txt");
  text::bind(in, missing.c_str());
  text::openRead(in);
  EXPECT_EQ(text::takeIoError(), 2);
  EXPECT_EQ(in.mode, text::StreamMode::closed);

  const std::string noDirectory = path("nowhere/input.txt");
  text::bind(in, noDirectory.c_str());
  text::openRead(in);
  EXPECT_EQ(text::takeIoError(), 3);
  text::TextStream& out = text::standardOutput();
  text::bind(out, noDirectory.c_str());
  text::openWrite(out);
  EXPECT_EQ(text::takeIoError(), 3);

  text::bind(in, directory_.c_str());  // a directory cannot be read as a file
  text::openRead(in);
  EXPECT_EQ(text::takeIoError(), 5);
}

TEST_F(StreamTest, OutputIsBufferedIn128ByteBlocksAndWrittenOnClose) {
  text::TextStream& out = outputToFile();
  const std::string line(100, 'a');
  text::writeString(out, line.c_str());
  EXPECT_EQ(readFile("output.txt"), "");  // still in the buffer
  text::writeString(out, line.c_str());
  EXPECT_EQ(readFile("output.txt").size(), 128u);
  text::close(out);
  EXPECT_EQ(readFile("output.txt"), line + line);
  EXPECT_EQ(pendingIoError(), 0);
}

TEST_F(StreamTest, FullBufferIsWrittenByTheStatementThatFillsIt) {
  // Audit: a full buffer waited until the next byte needed room, so an
  // answer of exactly 128 bytes went out only at the end of the run.
  text::TextStream& out = outputToFile();
  const std::string line(126, 'a');
  text::writeLine(out, line.c_str());
  EXPECT_EQ(readFile("output.txt"), line + "\r\n");
  text::writeString(out, std::string(300, 'b').c_str());
  EXPECT_EQ(readFile("output.txt").size(), 128u + 256u);
  text::close(out);
  EXPECT_EQ(readFile("output.txt"), line + "\r\n" + std::string(300, 'b'));
  EXPECT_EQ(pendingIoError(), 0);
}

TEST_F(StreamTest, CreatingOutputEmptiesAnOldLongerFile) {
  writeFile("output.txt", std::string(500, 'x'));
  text::TextStream& out = outputToFile();
  text::writeLine(out, "NONE");
  text::close(out);
  EXPECT_EQ(readFile("output.txt"), "NONE\r\n");
}

TEST_F(StreamTest, WidthsPadOnTheLeftAndNeverCut) {
  text::TextStream& out = outputToFile();
  text::writeInteger(out, -42, 6);
  text::writeInteger(out, 123456, 2);
  text::writeChar(out, '*', 3);
  text::writeString(out, "ab", 4);
  text::writeString(out, "abcdef", 2);
  text::writeLineEnd(out);
  text::close(out);
  EXPECT_EQ(readFile("output.txt"), "   -42123456  *  ababcdef\r\n");
}

TEST_F(StreamTest, ClosedStreamsReportTheirCodes) {
  text::close(text::standardInput());
  EXPECT_EQ(text::takeIoError(), text::kStreamNotOpen);
  text::writeString(text::standardInput(), "x");  // never open for output
  EXPECT_EQ(text::takeIoError(), text::kNotOpenForOutput);
}

TEST_F(StreamTest, FullDeviceFailsTheStatementThatFlushes) {
  text::TextStream& out = text::standardOutput();
  text::bind(out, "/dev/full");
  text::openWrite(out);
  ASSERT_EQ(pendingIoError(), 0);
  EXPECT_TRUE(out.flushesEachStatement);  // a character device
  text::write(out, 12, '=');
  EXPECT_EQ(text::takeIoError(), 101);
}

}  // namespace

namespace {

// Under an input limit no more than the limit is read, whatever the file's
// size when it was opened: a file grown since ends the read with code 5
// after the limit's bytes, and one larger at its open is refused unread.
TEST_F(StreamTest, AnInputLimitBoundsWhatIsRead) {
  constexpr long long kLimit = 3000;  // more than one read-ahead block
  text::setFileRule(text::host::FileRule::sharedDirectory, kLimit);
  text::TextStream& in = inputFrom(std::string(kLimit, ' '));
  writeFile("input.txt", std::string(kLimit + 1, ' '));  // grown after the open
  char token[32];
  EXPECT_EQ(text::readToken(in, token, sizeof token), 0u);
  EXPECT_EQ(text::takeIoError(), 5);

  text::close(in);
  (void)text::takeIoError();
  text::openRead(in);
  EXPECT_EQ(text::takeIoError(), 5);
  EXPECT_EQ(in.mode, text::StreamMode::closed);

  writeFile("input.txt", std::string(kLimit - 1, ' ') + "7");
  text::openRead(in);
  ASSERT_EQ(text::takeIoError(), 0);
  EXPECT_EQ(text::readToken(in, token, sizeof token), 1u);
  EXPECT_EQ(token[0], '7');
  EXPECT_EQ(text::readToken(in, token, sizeof token), 0u);
  EXPECT_EQ(text::takeIoError(), 0);
}

}  // namespace

namespace {

// A standard stream bound to memory reads and writes its buffer whatever
// name is bound to it later: no file is opened or made. Like a file, the
// input is read again from its start at each open.
TEST_F(StreamTest, MemoryMediaStandInForNamedFiles) {
  const std::string input = "12 34\n";
  unsigned char answer[64] = {};
  text::TextStream& in = text::standardInput();
  text::TextStream& out = text::standardOutput();
  text::bindMemoryInput(in, reinterpret_cast<const unsigned char*>(input.data()), input.size());
  text::bindMemoryOutput(out, answer, sizeof answer);
  const std::string inputName = path("input.txt");
  const std::string outputName = path("output.txt");
  text::bind(in, inputName.c_str());
  text::bind(out, outputName.c_str());

  text::openRead(in);
  EXPECT_EQ(readInteger(in), 12);
  text::openRead(in);
  EXPECT_EQ(readInteger(in), 12);
  EXPECT_EQ(readInteger(in), 34);
  text::openWrite(out);
  text::write(out, 46);
  text::writeLineEnd(out);
  text::close(out);
  EXPECT_EQ(pendingIoError(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(answer), text::memoryBytesWritten(out)),
            "46\r\n");
  EXPECT_FALSE(std::ifstream(inputName).is_open());
  EXPECT_FALSE(std::ifstream(outputName).is_open());
}

// Output past the buffer's end fails as on a full disk, and what the buffer
// holds is a prefix of what was written. A buffer bound for input takes no
// output at all.
TEST_F(StreamTest, MemoryOutputPastItsEndFailsAsAFullDisk) {
  unsigned char answer[text::kStreamBufferSize + 2] = {};
  text::TextStream& out = text::standardOutput();
  text::bindMemoryOutput(out, answer, sizeof answer);
  text::writeString(out, std::string(text::kStreamBufferSize + 3, '7').c_str());
  EXPECT_EQ(pendingIoError(), 0);
  text::close(out);
  EXPECT_EQ(text::takeIoError(), text::kDiskFull);
  EXPECT_EQ(text::memoryBytesWritten(out), text::kStreamBufferSize);

  const unsigned char bytes[] = "1";
  text::TextStream& in = text::standardInput();
  text::bindMemoryInput(in, bytes, 1);
  text::openWrite(in);
  text::writeString(in, "x");
  text::close(in);
  EXPECT_EQ(text::takeIoError(), text::kDiskFull);
}

}  // namespace
