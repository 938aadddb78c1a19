#!/usr/bin/env bash
# Usage: install.sh SOURCE_DIR BUILD_DIR_64 [BUILD_DIR_32 [EMULATOR...]]
# The example builds and runs against the installed copy, with a compiler that cannot build the
# library itself, and so does a program that links the library through pkg-config. With the 32-bit
# form too, both go into one prefix and stay apart. EMULATOR runs 32-bit programs where the kernel
# does not.
set -euo pipefail
source=$1 build_64=$2 build_32=${3-}
shift $(($# < 3 ? $# : 3))
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
class() { readelf -h "$1" | awk '$1 == "Class:" { print $2 }'; }

cmake --install "$build_64" --prefix "$prefix" >/dev/null
if [[ -n $build_32 ]]; then
  cmake --install "$build_32" --prefix "$prefix" >/dev/null
  [[ $(class "$prefix/lib32/liborvel.so") == ELF32 ]]
fi
[[ $(class "$prefix/lib/liborvel.so") == ELF64 ]]

# use LIBRARY_FOLDER RUNNER... -- FLAGS...
use() {
  local folder=$1 runner=() flags
  shift
  while [[ $1 != -- ]]; do runner+=("$1") && shift; done
  shift
  flags="$*"

  cmake -S "$source/examples" -B "$work/$folder" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS="$flags" >/dev/null
  cmake --build "$work/$folder" >/dev/null
  grep -qF "$prefix/$folder/liborvel.so" "$work/$folder/rotate"
  "${runner[@]}" "$work/$folder/rotate" "$work/$folder.pgm" >/dev/null
  [[ -s $work/$folder.pgm ]]

  local pkg
  pkg=$(PKG_CONFIG_PATH=$prefix/$folder/pkgconfig pkg-config --cflags --libs orvel)
  [[ $(realpath "$(PKG_CONFIG_PATH=$prefix/$folder/pkgconfig pkg-config --variable=libdir orvel)") \
    == $(realpath "$prefix/$folder") ]]
  g++ -std=c++20 $flags -x c++ - $pkg -o "$work/$folder-linked" <<'END'
#include "orvel/orvel.h"
int main() {
  const orvel::Tables tables{orvel::Build::SSE3, &__FunctionTable_SSE3,
                             &__FunctionTableTransposed_SSE3};
  return tables[orvel::slots::write8_array_2d_fi_transposed]() == 1 ? 0 : 1;
}
END
  LD_LIBRARY_PATH=$prefix/$folder "${runner[@]}" "$work/$folder-linked"
}

use lib --
if [[ -n $build_32 ]]; then
  use lib32 "${emulator[@]}" -- -m32 -msse2
  cmp "$work/lib.pgm" "$work/lib32.pgm"  # every build computes the same pixels
  exit 0  # the run of the 64-bit form alone checks the rest
fi

! cmake -S "$source" -B "$work/wrong" -G Ninja -DCMAKE_CXX_COMPILER=g++ >"$work/log" 2>&1 || exit 1
grep -q 'needs clang' "$work/log"
