# Reads a library's disassembly and prints each entry point that reaches code outside the library:
# an instruction that names an imported symbol, through any chain of direct calls and jumps. The
# compiler can add such calls by itself, memset for a loop of zeros above all.
/^[0-9a-f]+ <.*>:$/ { function_name = substr($2, 2, length($2) - 3); next }
function_name == "" || function_name ~ /@/ { next }
{ defined[function_name] = 1 }
/<[^>]*@[^>]*>/ { outside[function_name] = 1; next }
/^ *[0-9a-f]+:\t(j[a-z]*|call) +[0-9a-f]+ <[^>]*>$/ {
  target = $0
  sub(/^[^<]*</, "", target)
  sub(/(\+0x[0-9a-f]+)?>$/, "", target)
  if (target != function_name) callees[function_name] = callees[function_name] " " target
}

END {
  # Until nothing changes, a function that calls one that reaches out reaches out itself.
  do {
    changed = 0
    for (name in callees) {
      if (name in outside) continue
      count = split(callees[name], list, " ")
      for (i = 1; i <= count; i++) {
        if (list[i] in outside) {
          outside[name] = 1
          changed = 1
          break
        }
      }
    }
  } while (changed)
  for (name in defined) if (name ~ /^__.*_orvel_[A-Z0-9]+$/ && name in outside) print name
}
