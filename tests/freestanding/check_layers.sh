#!/usr/bin/env bash
# Keeps the core's includes pointing down: the book and the key loop on top, the
# subsystems it calls beneath it, the renderer and the status row beneath
# them, the screen writer, and the console at the ground. The document's
# format sits beside them: any layer may include it, and it includes only
# the console. Fails on an include that points up or sideways between core
# folders, and on any cycle of includes, naming the file and the include.
set -euo pipefail
src=${1:?usage: check_layers.sh SRC_DIR}

# A folder may include only folders of a lower rank than its own.
declare -A rank=([console]=0 [document]=1 [screen]=2 [viewer]=3 [navigation]=4 [printing]=4 [app]=5 [book]=6)

status=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

for dir in "${!rank[@]}"; do
  for file in "$src/$dir"/*.cpp "$src/$dir"/*.h; do
    [ -e "$file" ] || continue
    from=${file#"$src"/}
    while IFS= read -r line; do
      target=$(sed -E 's/^[^"]*"([^"]+)".*$/\1/' <<<"$line")
      lineNo=${line%%:*}
      to_dir=${target%%/*}
      [[ "$target" == */* ]] || continue
      echo "$from $target" >>"$edges"
      [ "$to_dir" = "$dir" ] && continue
      if [ -z "${rank[$to_dir]+set}" ]; then
        echo "$from:$lineNo: includes $target, which is outside the core" >&2
        status=1
      elif [ "${rank[$to_dir]}" -eq "${rank[$dir]}" ]; then
        echo "$from:$lineNo: includes $target sideways: $dir and $to_dir stand on one layer" >&2
        status=1
      elif [ "${rank[$to_dir]}" -gt "${rank[$dir]}" ]; then
        echo "$from:$lineNo: includes $target, which points up from $dir to $to_dir" >&2
        status=1
      fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
  done
done

# Within a folder the ranks say nothing, so the whole graph of files is
# sorted: a cycle anywhere makes tsort name its members.
if ! loop=$(tsort "$edges" 2>&1 >/dev/null) || [ -n "$loop" ]; then
  echo "the core's includes form a cycle:" >&2
  grep -v 'input contains a loop' <<<"$loop" | sed 's/^tsort: /  /' >&2
  status=1
fi

[ "$status" -eq 0 ] && echo "core includes point down: $(wc -l <"$edges") includes checked"
exit "$status"
