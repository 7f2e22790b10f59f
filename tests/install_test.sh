#!/bin/sh
# Installs the built program to a fresh prefix and starts it from another
# folder: it must find its installed book and play a book move, which comes
# without a search (no thinking line).
set -eu
build="$1"
work="$(mktemp -d /tmp/veldrane-install-XXXXXX)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
test -x "$work/prefix/bin/veldrane"
test -f "$work/prefix/share/veldrane/veldrane.book"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
printf 'xboard\nnew\nwhite\ngo\nquit\n' | "$work/prefix/bin/veldrane" > out.txt
if ! grep -Eq 'move [a-h][1-8][a-h][1-8]$' out.txt; then
  echo "install test: no move from the installed program:" >&2
  cat out.txt >&2
  exit 1
fi
if grep -q '^ 1\. ' out.txt; then
  echo "install test: the first move was searched, not taken from the book:" >&2
  cat out.txt >&2
  exit 1
fi
echo "install test: book move $(grep -Eo 'move [a-h1-8]+$' out.txt)"
