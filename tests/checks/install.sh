#!/usr/bin/env bash
# Usage: install.sh SOURCE_DIR BUILD_DIR
# The example builds and runs against an installed copy, even with a compiler that cannot build the
# library itself.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$2" --prefix "$work/prefix"
cmake -S "$1/examples" -B "$work/example" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_CXX_COMPILER=g++
cmake --build "$work/example"
grep -qF "$work/prefix" "$work/example/rotate"
"$work/example/rotate" "$work/installed.pgm"
[[ -s $work/installed.pgm ]]

! cmake -S "$1" -B "$work/wrong" -G Ninja -DCMAKE_CXX_COMPILER=g++ >"$work/log" 2>&1 || exit 1
grep -q 'needs clang' "$work/log"
