// Words as the host's users write them: the host (kWindowsHost), a path
// with the host's separators, and a path quoted as one word of the host's
// shell (sh, or cmd on Windows), all built when the program is compiled, for
// the commands that a help shows (latticecross's).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace text {

// Help names files and directories as the host's users write them, and
// points to the manual page as the host's users get it: man(1) on Linux, an
// HTML page beside the programs in the zip on Windows. The one place where
// what the programs say depends on the host.
#ifdef _WIN32
inline constexpr bool kWindowsHost = true;
#else
inline constexpr bool kWindowsHost = false;
#endif

// A path as the host writes it: on Windows with backslashes, however the
// build spelled it. Keeps the terminating zero.
template <std::size_t N>
constexpr std::array<char, N> hostPath(const char (&path)[N]) {
  std::array<char, N> shown{};
  for (std::size_t i = 0; i < N; ++i) shown[i] = kWindowsHost && path[i] == '/' ? '\\' : path[i];
  return shown;
}

// The text of hostPath()'s result, without its terminating zero.
template <std::size_t N>
constexpr std::string_view textOf(const std::array<char, N>& path) {
  return {path.data(), N - 1};
}

// Text of a bounded length built when the program is compiled.
template <std::size_t Capacity>
struct FixedText {
  std::array<char, Capacity> text{};
  std::size_t length = 0;
  constexpr void append(std::string_view piece) {
    for (const char c : piece) text[length++] = c;
  }
  constexpr std::string_view view() const { return {text.data(), length}; }
};

// Whether `text` holds only characters that the host's shell (sh, or cmd on
// Windows) takes as they are in a word.
constexpr bool isPlainWord(std::string_view text) {
  constexpr std::string_view kPlain = kWindowsHost ? "/\\._-+,:@" : "/._-+,:@";
  for (const char c : text) {
    const bool alphanumeric =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alphanumeric && kPlain.find(c) == std::string_view::npos) return false;
  }
  return true;
}

// `path` and then `suffix` as one word of the host's shell, as a user would
// type them: `path` quoted when it is not a plain word (in single quotes for
// sh, each quote in it written '\''; in double quotes for cmd, around the
// whole word, since no Windows path holds one). `suffix` is for the shell
// to expand ($$, %USERNAME%), and never quoted in a way that stops that.
template <std::size_t N>
constexpr FixedText<4 * N + 64> shellWord(const std::array<char, N>& path,
                                          std::string_view suffix = {}) {
  FixedText<4 * N + 64> word;
  const std::string_view text = textOf(path);
  if (isPlainWord(text)) {
    word.append(text);
    word.append(suffix);
  } else if constexpr (kWindowsHost) {
    word.append("\"");
    word.append(text);
    word.append(suffix);
    word.append("\"");
  } else {
    word.append("'");
    for (const char c : text)
      word.append(c == '\'' ? std::string_view("'\\''") : std::string_view(&c, 1));
    word.append("'");
    word.append(suffix);
  }
  return word;
}

}  // namespace text
