#!/usr/bin/env bash
# usage: check_manpage.sh MANDOC MAN PAGE: lints a manual page and renders it.
set -euo pipefail
mandoc=$1 man=$2 page=$3
findings=$("$mandoc" -T lint -W warning "$page" 2>&1 || true)
if [[ -n $findings ]]; then
  echo "$findings"
  exit 1
fi
rendered=$(MANWIDTH=80 "$man" -l "$page" 2>&1)
for section in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" DIAGNOSTICS EXAMPLES; do
  grep -q "^$section" <<<"$rendered" || { echo "$page: no $section section"; exit 1; }
done
