#!/bin/sh
# Renders one manual page and fails on any warning: groff with every warning
# switched on, then mandoc's checker where mandoc is installed. Whatever either
# prints is a fault in the page.
page=$1
[ -r "$page" ] || { echo "cannot read $page"; exit 1; }
command -v groff >/dev/null || { echo "groff is not installed (.ci/run installs it)"; exit 1; }
status=0
out=$(groff -man -ww -z "$page" 2>&1) || status=1
if [ -n "$out" ]; then
  printf 'groff -man -ww -z %s:\n%s\n' "$page" "$out"
  status=1
fi
if command -v mandoc >/dev/null; then
  out=$(mandoc -Tlint "$page" 2>&1) || status=1
  if [ -n "$out" ]; then
    printf 'mandoc -Tlint %s:\n%s\n' "$page" "$out"
    status=1
  fi
fi
exit $status
