#!/bin/sh
# Starts or stops wine's server for a Windows build's tests.
#
# usage: wine-server.sh start|stop WINE PREFIX
#
# Left to itself, wine starts its server and the Windows services at the
# first run and ends them when no run is left; the next run starts them
# again, which takes a second, and the services that a test's run starts keep
# that test's output pipes open. Started here, once and apart from any
# test's pipes, and kept until stopped, they serve every run.
set -eu
action=$1
wine=$2
WINEPREFIX=$3
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
case $action in
  start)
    "$server" --persistent </dev/null >/dev/null 2>&1
    "$wine" wineboot </dev/null >/dev/null 2>&1
    ;;
  stop)
    "$server" --kill </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: wine-server.sh start|stop WINE PREFIX" >&2
    exit 2
    ;;
esac
