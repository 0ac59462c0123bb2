#include "host.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using text::host::ioCodeForError;

TEST(HostErrors, MapToTheCodesTheReportsKnow) {
  EXPECT_EQ(ioCodeForError(ENOENT, "input.txt"), 2);
  EXPECT_EQ(ioCodeForError(ENOENT, "/no/such/directory/input.txt"), 3);
  EXPECT_EQ(ioCodeForError(ENOTDIR), 3);
  EXPECT_EQ(ioCodeForError(EMFILE), 4);
  EXPECT_EQ(ioCodeForError(ENFILE), 4);
  EXPECT_EQ(ioCodeForError(EACCES), 5);
  EXPECT_EQ(ioCodeForError(EISDIR), 5);
  EXPECT_EQ(ioCodeForError(EPERM), 5);
  EXPECT_EQ(ioCodeForError(ETXTBSY), 32);
  EXPECT_EQ(ioCodeForError(ENOSPC), 101);
}

TEST(HostErrors, OtherErrorsKeepDistinctStableCodes) {
  EXPECT_EQ(ioCodeForError(EIO), text::host::kOtherErrorBase + EIO);
  EXPECT_NE(ioCodeForError(EIO), ioCodeForError(EBADF));
}

}  // namespace
