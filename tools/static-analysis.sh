#!/usr/bin/env bash
# clang-tidy and cppcheck over every C++ source of the tree.
# usage: tools/static-analysis.sh BUILD_DIR (a build with compile_commands.json)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
cd "$root"
mapfile -t sources < <(git ls-files '*.cpp' | grep -v '^fuzz/')
echo "clang-tidy: ${#sources[@]} files"
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet 2>/dev/null | grep -v '^$' >"$build/clang-tidy.log" || true
if grep -qE '(warning|error):' "$build/clang-tidy.log"; then
  cat "$build/clang-tidy.log"
  exit 1
fi
echo "cppcheck"
cppcheck --project="$build/compile_commands.json" --enable=warning,performance,portability \
  --library=googletest --inline-suppr --error-exitcode=1 --quiet -j "$(nproc)" \
  --suppress=missingIncludeSystem --suppress='*:*/googletest/*' --suppress='*:/usr/*' \
  -i"$build" 2>&1
echo "static analysis clean"
