#!/bin/sh
# Starts or stops wine's server for a Windows build's tests.
#
# usage: wine-server.sh start|stop|hold|release WINE PREFIX
#
# Left to itself, wine starts its server and the Windows services at the
# first run and ends them when no run is left; the next run starts them
# again, which takes a second, and the services that a test's run starts keep
# that test's output pipes open. Worse, a run that connects just as the
# server goes is lost: exit 1, no output, and on standard error only
# "wine client error:0: recvmsg: Connection reset by peer". Started here,
# once and apart from any test's pipes, and kept until stopped, one server
# serves every run.
#
#   start, stop     the ctest fixture `wine` (tests wine.start and wine.stop):
#                   from the first test under wine to the last.
#   hold, release   a longer stretch, such as tools/test.sh's Windows tests
#                   and then its differential: started as by start, and
#                   while the caller that holds it runs, stop leaves it be.
set -eu
action=$1
wine=$2
WINEPREFIX=$3
WINEDEBUG=-all
export WINEPREFIX WINEDEBUG
server=$(dirname "$wine")/wineserver
[ -x "$server" ] || server=wineserver
# The process that holds the server, while it runs.
holder_file=$WINEPREFIX/.server-holder

start() {
  # A server that runs already (held, or started by an earlier fixture)
  # refuses a second one: that one serves.
  "$server" --persistent </dev/null >/dev/null 2>&1 || true
  "$wine" wineboot </dev/null >/dev/null 2>&1
}

held() {
  [ -f "$holder_file" ] && kill -0 "$(cat "$holder_file")" 2>/dev/null
}

case $action in
  start)
    start
    ;;
  stop)
    held || "$server" --kill </dev/null >/dev/null 2>&1 || true
    ;;
  hold)
    start
    echo "$PPID" >"$holder_file"
    ;;
  release)
    rm -f "$holder_file"
    "$server" --kill </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "usage: wine-server.sh start|stop|hold|release WINE PREFIX" >&2
    exit 2
    ;;
esac
