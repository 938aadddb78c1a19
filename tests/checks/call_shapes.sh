#!/usr/bin/env bash
# Usage: call_shapes.sh CLANG INCLUDE_DIR [FLAG...]
# A call that would use the wrong registers must not compile; all others must.
set -uo pipefail
clang=$1 include=$2
shift 2
form=("$@")
status=0

# expect ok|MESSAGE COMPILER FLAGS EXPRESSION
expect() {
  local output
  output=$("$2" -std=c++20 -fsyntax-only -I"$include" "${form[@]}" -msse2 $3 -x c++ - 2>&1 <<END
#include "orvel/orvel.h"
using namespace orvel;
using enum Registers;
auto get(const Tables& tables) { return $4; }
END
  ) && output=ok
  [[ $output == ok || $1 != ok ]] && [[ $output == *"$1"* ]] && return
  echo "$2 $3: $4: expected '$1', got: $output"
  status=1
}

single='tables[slots::read_2d_ff_transposed[18]]'
read4() { echo "tables.wide<$1>(slots::read4_2d_ff[18])"; }
read8() { echo "tables.wide<$1>(slots::read8_2d_ff[18])"; }
write8() { echo "tables.wide<$1>(slots::write8_2d_fi)"; }

expect ok "$clang" '' "$(read4 xmm)"
expect ok "$clang" -mavx2 "$(read4 ymm)"
expect 'compiled with -mavx' "$clang" '' "$(read4 ymm)"
expect 'compiled without' "$clang" -mavx "$(read4 xmm)"
expect 'without AVX-512' "$clang" -mavx512f "$(read4 ymm)"
expect 'Only clang' g++ '' "$(read4 xmm)"
expect 'deleted' "$clang" '' 'tables[slots::read4_2d_ff[18]]'
for compiler in "$clang" g++; do
  expect ok "$compiler" -mavx512f "$single"
  expect 'SSE registers' "$compiler" -mno-sse "$single"
  expect ok "$compiler" -mavx "$(read8 xmm)"
  expect ok "$compiler" -mavx "$(write8 ymm)"
  expect 'compile with -mavx' "$compiler" '' "$(read8 ymm)"
  expect 'compile with -mavx' "$compiler" '' "$(write8 ymm)"
done
exit $status
