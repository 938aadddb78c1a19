#!/usr/bin/env bash
# Usage: no_shared_code.sh OBJECT...
# The linker keeps one copy of a function that several objects define, so every function that it
# can see must carry the name of a build. Unoptimised objects show the most.
set -euo pipefail
functions=$(nm --defined-only --extern-only "$@" | awk '$2 == "T" || $2 == "W" { print $3 }')
[[ -n $functions ]]
! grep -vE '(^_Z+NK?5orvel[45]|_orvel_)(SSE3|SSE41|AVX10|F16C)' <<<"$functions"
