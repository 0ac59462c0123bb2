// What latticecross's --help says, built around its working directory: a
// template on the directory, instantiated by the one source each build of
// latticecross generates (work_directory.cpp.in), so that the run (run.cpp)
// is compiled once for every build.
#pragma once

#include <span>
#include <string_view>

#include "command_line.h"
#include "shell_word.h"

namespace latticecross {

template <const auto& kBuiltDirectory>
struct Help {
  // The working directory as the host's users write it.
  static constexpr auto kShownDirectory = text::hostPath(kBuiltDirectory);
  static constexpr std::string_view kDirectory = text::textOf(kShownDirectory);

  // What --help says: what the program reads and writes, and where.
  static constexpr std::string_view kWhat =
      "Decides in integer arithmetic how two plane segments meet.\n"
      "Reads x1 y1 x2 y2 x3 y3 x4 y4 from input.txt and writes one line to\n"
      "output.txt, SEGMENT and the common part, POINT and the common point, or NONE,\n"
      "both in its working directory ";
  // The directory is a group's mailbox, so help shows only the safe way to put
  // an input there: written under a name of one's own, then renamed in one
  // step, in commands for the host's shell. On Linux those steps, the run and
  // the read of the answer go in one turn of the directory (flock(1) on it,
  // whose lock the run finds it inherited), so the answer read is one's own.
  static constexpr std::string_view kShared =
      text::kWindowsHost
          ? "\n(fixed when it was built), which a group of users shares.\n"
            "A run reads whatever input.txt holds when it starts, so a file still being\n"
            "written gives an answer for numbers no one asked: write your input under\n"
            "another name, then rename it, for example\n"
          : "\n(fixed when it was built), which the members of a group share, one run at\n"
            "a time. A run reads whatever input.txt holds when it starts, so write your\n"
            "input under another name, then rename it; to read your own answer, not\n"
            "another member's, do that, the run and the read in one turn of the\n"
            "directory (flock(1) on it), for example\n";
  static constexpr auto kDirectoryWord = text::shellWord(kShownDirectory);
  static constexpr auto kOwnInputWord = text::shellWord(kShownDirectory, "\\.in.%USERNAME%");
  static constexpr auto kInputWord = text::shellWord(kShownDirectory, "\\input.txt");
  static constexpr std::string_view kWindowsSteps[] = {
      kWhat,
      kDirectory,
      kShared,
      "  echo 0 0 4 4 0 4 4 0 > ",
      kOwnInputWord.view(),
      "\n  move /y ",
      kOwnInputWord.view(),
      " ",
      kInputWord.view(),
      "\n",
  };
  // In the directory, all in one turn of it: write, rename, run, read. The
  // turn starts on a line of its own, after the directory's, so that only
  // the directory's own length can take a line past 80 columns.
  static constexpr std::string_view kInOneTurn =
      " &&\n"
      "    flock . sh -c 'printf \"0 0 4 4 0 4 4 0\\n\" > .in.$$ &&\n"
      "    mv -f .in.$$ input.txt && latticecross && cat output.txt'\n";
  static constexpr std::string_view kLinuxSteps[] = {
      kWhat, kDirectory, kShared, "  cd ", kDirectoryWord.view(), kInOneTurn,
  };
  static constexpr std::span<const std::string_view> kDescription =
      text::kWindowsHost ? std::span<const std::string_view>(kWindowsSteps)
                         : std::span<const std::string_view>(kLinuxSteps);
};

}  // namespace latticecross
