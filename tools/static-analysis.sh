#!/usr/bin/env bash
# clang-tidy and cppcheck over every C++ source of the tree.
# usage: tools/static-analysis.sh BUILD_DIR (a build with compile_commands.json)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
cd "$root"
# The Windows host layer and the Windows test programs compile only for
# Windows: they are analysed on their own, against the MinGW-w64 headers.
windows_only=(common/host/host_windows.cpp tests/programs/sharehold/main.cpp)
# The layer probes (tests/layers) are includes that must not compile.
mapfile -t sources < <(git ls-files '*.cpp' | grep -v -e '^fuzz/' -e '^tests/layers/' |
  grep -vxF -f <(printf '%s\n' "${windows_only[@]}"))
echo "clang-tidy: ${#sources[@]} files and ${windows_only[*]}"
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null | grep -v '^$' >"$build/clang-tidy.log" || true
mingw_cxx=$(ls -d /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++ | head -n 1)
clang-tidy --quiet "${windows_only[@]}" -- --target=x86_64-w64-mingw32 -std=c++20 -Icommon/host \
  -isystem "$mingw_cxx" -isystem "$mingw_cxx/x86_64-w64-mingw32" -isystem /usr/x86_64-w64-mingw32/include \
  2>/dev/null | grep -v '^$' >>"$build/clang-tidy.log" || true
# A check fails the run when .clang-tidy makes it an error (WarningsAsErrors);
# the others' warnings are shown and pass.
if grep -q 'error:' "$build/clang-tidy.log"; then
  cat "$build/clang-tidy.log"
  exit 1
fi
if grep -q 'warning:' "$build/clang-tidy.log"; then
  echo "clang-tidy warnings (not made errors in .clang-tidy):"
  grep 'warning:' "$build/clang-tidy.log" | sort -u
fi
echo "cppcheck"
cppcheck --project="$build/compile_commands.json" --enable=warning,performance,portability \
  --library=googletest --inline-suppr --error-exitcode=1 --quiet -j "$(nproc)" \
  --suppress=missingIncludeSystem --suppress='*:*/googletest/*' --suppress='*:/usr/*' \
  -i"$build" -i"$root/tests/layers" 2>&1
echo "static analysis clean"
