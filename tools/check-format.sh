#!/usr/bin/env bash
# The format gate: every C and C++ source of the tree as clang-format
# (.clang-format) writes it. Prints the differences and fails on any.
set -euo pipefail
cd "$(dirname "$0")/.."
# Tracked sources that are in the work tree (a file removed but not yet
# committed is not checked).
mapfile -t sources < <(git ls-files '*.c' '*.cpp' '*.h' | while read -r f; do [[ -f $f ]] && echo "$f"; done)
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}"
echo "format clean"
# The layers of common/: no include points up, however it is spelled (every
# build runs the same check).
cmake -DROOT="$PWD" -P cmake/check-layers.cmake
echo "layers clean"
