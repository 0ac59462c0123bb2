#!/bin/sh
# Makes the wine prefix (wine's simulated C: drive and registry) in which a
# Windows build's tests run, once, before any of them: wine would otherwise
# make it at the first run, taking seconds, and runs started side by side
# would race to make it.
#
# usage: wine-prefix.sh WINE PREFIX
set -eu
wine=$1
WINEPREFIX=$2
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# wine reports here what it could not set up for 32-bit programs, which the
# 64-bit tests do not need.
"$wine" wineboot --init >"$WINEPREFIX/wineboot.log" 2>&1
# The registry reaches its files when the server ends.
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
"$server" --wait
