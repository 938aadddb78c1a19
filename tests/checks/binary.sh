#!/usr/bin/env bash
# Usage: binary.sh LIBRARY BUILD...
# What the library asks of the process that loads it, and what it offers.
set -euo pipefail
library=$1
shift
fail() { echo "$library: $*" >&2; exit 1; }

expected=$(for build; do echo "__FunctionTable_$build"; echo "__FunctionTableTransposed_$build"; done | sort)
exported=$(nm -D --defined-only --format=just-symbols "$library" | sort)
[[ $exported == "$expected" ]] || fail "exports $exported"

imported=$(nm -D --undefined-only --format=just-symbols "$library")
! grep -vE '^(mem(set|cpy)@.*)?$' <<<"$imported" || fail "calls more than it should"

# Only the channel-major nearest `clamp` runs call out, to clear their arrays.
calling=$(objdump -d --no-show-raw-insn "$library" | awk -f "$(dirname "$0")/calls_out.awk" | sort)
allowed=$(for build; do
  for coordinates in unnormalized normalized; do
    echo "__read_array_2d_ff_${coordinates}_nearest_clamp_transposed_orvel_$build"
  done
done | sort)
[[ $calling == "$allowed" ]] || fail "calls out from" $calling
echo "calls out: $(wc -l <<<"$calling") entry points, the channel-major nearest clamp runs"

dynamic=$(readelf -dW "$library")
[[ $(grep NEEDED <<<"$dynamic" | grep -o '\[.*\]') == '[libc.so.6]' ]] || fail "needs more than libc"
! grep -E 'INIT|FINI|TEXTREL' <<<"$dynamic" || fail "runs code at load, or patches its own"

# Whatever is writable must lie in the part that the loader protects after relocating it.
segments=$(readelf -lW "$library")
read -r start size < <(awk '$1 == "GNU_RELRO" { print $3, $6 }' <<<"$segments") ||
  fail "is never made read-only"
while read -r address bytes; do
  ((address >= start && address + bytes <= start + size)) || fail "keeps writable data"
done < <(awk '$1 == "TLS" || ($1 == "LOAD" && $7 ~ /W/) { print $3, $6 }' <<<"$segments")
grep -qE 'GNU_STACK.* RW ' <<<"$segments" || fail "asks for an executable stack"

stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
strip -o "$stripped" "$library"
bytes=$(stat -c %s "$stripped")
echo "stripped: $bytes bytes"
((bytes < 3000000)) || fail "is too large"
