#!/bin/sh
# Keeps the model's includes running one way: each file of model/ may include
# only the files above it in this order (and a .cpp its own header), so no
# arrow runs back up from an input or a table to a setup or a document. A new
# file of model/ is refused until it has its place here (and in docs/layout.md).
# Usage: check_layers.sh MODEL_DIRECTORY
set -eu

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 MODEL_DIRECTORY" >&2
  exit 64
fi

order='
damage_input rank_scale target_table base_damage attack_table
text display whole json_writer json_reader
setup setup_json setup_link words
evaluation
compare advice result_json lists explain plan form_state
sweep reach
model
'

# The place of a file's stem in the order, or nothing.
place() {
  n=0
  for name in $order; do
    n=$((n + 1))
    if [ "$name" = "$1" ]; then
      echo "$n"
      return
    fi
  done
}

faults=0
for file in "$1"/*.h "$1"/*.cpp; do
  [ -e "$file" ] || continue
  stem=$(basename "$file")
  stem=${stem%.*}
  mine=$(place "$stem")
  if [ -z "$mine" ]; then
    echo "model/$(basename "$file"): not in the model's order; give it its place in $0" >&2
    faults=$((faults + 1))
    continue
  fi
  for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\.h".*/\1/p' "$file"); do
    theirs=$(place "$included")
    [ -n "$theirs" ] || continue # not one of the model's files
    if [ "$theirs" -gt "$mine" ] || { [ "$theirs" -eq "$mine" ] && [ "${file%.cpp}" = "$file" ]; }; then
      echo "model/$(basename "$file") includes $included.h, which stands above it" >&2
      faults=$((faults + 1))
    fi
  done
done

[ "$faults" -eq 0 ]
