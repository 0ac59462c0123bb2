#!/usr/bin/env bash
# blackbox.py under a stand-in emulator that loses runs as wine now and then
# does: exit 1 with nothing written. A run lost once is run once more, said
# so, and passes; a run lost twice fails the table.
#
#   lost_run_check.sh PYTHON TRIKIND
set -euo pipefail
python=$1
trikind=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/lost-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
cat >"$work/loses-first" <<STANDIN
#!/bin/sh
[ -e "$work/lost" ] || { : >"$work/lost"; exit 1; }
exec "\$@"
STANDIN
printf '#!/bin/sh\nexit 1\n' >"$work/loses-every"
chmod +x "$work/loses-first" "$work/loses-every"
one_case=('--case' '^class of \+0 -0 4e0 \.0 0\. 3E\+0$')

BLACKBOX_EMULATOR=$work/loses-first "$python" "$here/blackbox.py" "$here/trikind_cases.py" "$trikind" \
  "${one_case[@]}" >"$work/once.txt" || { cat "$work/once.txt"; echo "a run lost once failed"; exit 1; }
grep -q "running it once more" "$work/once.txt" || { cat "$work/once.txt"; echo "the retry was not said"; exit 1; }
if BLACKBOX_EMULATOR=$work/loses-every "$python" "$here/blackbox.py" "$here/trikind_cases.py" "$trikind" \
    "${one_case[@]}" >"$work/twice.txt"; then
  cat "$work/twice.txt"
  echo "a run lost twice passed"
  exit 1
fi
grep -q "a second time: it fails" "$work/twice.txt" || { cat "$work/twice.txt"; exit 1; }
echo "lost once: run again and passed; lost twice: failed"
