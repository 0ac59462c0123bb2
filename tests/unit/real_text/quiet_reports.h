// Sends standard error to /dev/null while tests end runs on purpose, so that
// their failure reports do not clutter the test log.
#pragma once

#include <fcntl.h>
#include <unistd.h>

class QuietReports {
 public:
  QuietReports() : saved_(dup(2)) {
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, 2);
    close(sink);
  }
  ~QuietReports() {
    dup2(saved_, 2);
    close(saved_);
  }
  QuietReports(const QuietReports&) = delete;
  QuietReports& operator=(const QuietReports&) = delete;

 private:
  int saved_;
};
