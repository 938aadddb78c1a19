#!/usr/bin/env bash
# Usage: call_shapes.sh CLANG INCLUDE_DIR [FLAG...]
# A call that would use the wrong registers, or take an argument of the wrong type, must not
# compile. Every other call must, and become one call through the table's pointer.
set -uo pipefail
clang=$1 include=$2
shift 2
form=("$@")
status=0

# compile COMPILER FLAGS EXPRESSION: a file whose get() returns the expression.
compile() {
  "$1" -std=c++20 -I"$include" "${form[@]}" -msse2 $2 -x c++ - 2>&1 <<END
#include "orvel/orvel.h"
using namespace orvel;
using enum Registers;
using Int8 = std::int32_t __attribute__((vector_size(32)));
auto get(const Tables& tables, const ImageDescriptor* image, Float4 x, Int4 i) {
  return $3;
}
END
}

# expect ok|MESSAGE COMPILER FLAGS EXPRESSION
expect() {
  local output
  output=$(compile "$2" "$3 -fsyntax-only" "$4") && output=ok
  [[ $output == ok || $1 != ok ]] && [[ $output == *"$1"* ]] && return
  echo "$2 $3: $4: expected '$1', got: $output"
  status=1
}

# inlines COMPILER FLAGS EXPRESSION: get() makes one indirect call or jump, and no other.
inlines() {
  local output calls
  output=$(compile "$1" "$2 -O2 -S -o -" "$3") || {
    echo "$1 $2: $3: does not compile: $output"
    status=1
    return
  }
  # The 32-bit form reads the program counter with a call of its own.
  calls=$(awk '/^_Z3get[^:]*:/ { inside = 1 } /\.cfi_endproc/ { inside = 0 }
               inside && $1 ~ /^(call|jmp)[lq]?$/ && $2 !~ /\$pb$|get_pc_thunk/' <<<"$output")
  [[ $(wc -l <<<"$calls") == 1 && $calls == *'*'* ]] && return
  echo "$1 $2: $3: expected one indirect call, got: ${calls:-none}"
  status=1
}

single='tables[slots::read_2d_ff_transposed[18]]'
read4() { echo "tables.wide<$1>(slots::read4_2d_ff[18])"; }
read8() { echo "tables.wide<$1>(slots::read8_2d_ff[18])"; }
write8() { echo "tables.wide<$1>(slots::write8_2d_fi)"; }
run='tables[slots::read_array_2d_ff[18]]'
write='tables[slots::write_2d_fi_transposed]'

expect ok "$clang" '' "$(read4 xmm)"
expect ok "$clang" -mavx2 "$(read4 ymm)"
expect 'compiled with -mavx' "$clang" '' "$(read4 ymm)"
expect 'compiled without' "$clang" -mavx "$(read4 xmm)"
expect 'without AVX-512' "$clang" -mavx512f "$(read4 ymm)"
expect 'Only clang' g++ '' "$(read4 xmm)"
expect 'deleted' "$clang" '' 'tables[slots::read4_2d_ff[18]]'
expect 'own type' "$clang" '' "$(read4 xmm)(image, i, x)"
expect 'own type' "$clang" -mavx "$(read4 ymm)(image, x, i)"
inlines "$clang" '' "$(read4 xmm)(image, x, x)"
inlines "$clang" -mavx "$(read4 ymm)(image, x, x)"
for compiler in "$clang" g++; do
  expect ok "$compiler" -mavx512f "$single"
  expect 'SSE registers' "$compiler" -mno-sse "$single"
  expect ok "$compiler" -mavx "$(read8 xmm)"
  expect ok "$compiler" -mavx "$(write8 ymm)"
  expect 'compile with -mavx' "$compiler" '' "$(read8 ymm)"
  expect 'compile with -mavx' "$compiler" '' "$(write8 ymm)"

  # Null pointers and pointer conversions are as the shape's function type takes them.
  expect ok "$compiler" '' "$single(0, x)"
  expect ok "$compiler" '' "tables[slots::convert_pixel_transposed](&x, &i, image)"

  # Clang would take each of these for the other type without a word.
  expect 'own type' "$compiler" '' "$single(image, i)"
  expect 'own type' "$compiler" '' "tables[slots::read_2d_fi_transposed[1]](image, UInt4{})"
  expect 'own type' "$compiler" '' "$write(image, i, i)"
  expect 'own type' "$compiler" '' "$write(image, x, x)"
  expect 'own type' "$compiler" '' "tables[slots::write_2d_ui_transposed](image, i, i)"
  expect 'own type' "$compiler" '' "tables[slots::write4_2d_fi](image, x, x, i, x, i)"
  expect 'own type' "$compiler" '' "$run(image, 0, 4, nullptr, i, x)"
  expect 'own type' "$compiler" -mavx "$(read8 ymm)(image, Float8{}, Int8{})"
  expect 'own type' "$compiler" -mavx "$(write8 ymm)(image, Float8{}, Float8{}, Int8{}, Float8{}, i)"

  inlines "$compiler" '' "$single(image, x)"
  inlines "$compiler" '' "tables[slots::write_2d_ii_transposed](image, i, i)"
  inlines "$compiler" '' "tables[slots::write4_2d_fi_transposed](image, x, x, x, x, i)"
  inlines "$compiler" '' "$run(image, -3, 4, nullptr, x, x)"
  inlines "$compiler" '' "$(read8 xmm)(image, Float4Pair{x, x}, Float4Pair{x, x})"
  inlines "$compiler" -mavx "$(read8 ymm)(image, Float8{}, Float8{})"
  inlines "$compiler" -mavx "$(write8 ymm)(image, Float8{}, Float8{}, Float8{}, Float8{}, i)"
done
exit $status
