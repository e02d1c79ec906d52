#!/bin/sh
# Keeps the numbers and the model over them layered one way.
#
# core/ (the numbers) includes only the standard library and its own files;
# model/ (everything built on the numbers) includes core/ and its own files;
# neither includes a front end. Inside each folder a file may include only the
# files above it in its order below (and a .cpp its own header), so no arrow
# runs back up from an input or a table to a setup or a document. A new file
# is refused until it has its place here (and in docs/layout.md).
# Usage: check_layers.sh PROJECT_DIRECTORY
set -eu

if [ $# -ne 1 ] || [ ! -d "$1/core" ] || [ ! -d "$1/model" ]; then
  echo "usage: $0 PROJECT_DIRECTORY" >&2
  exit 64
fi

core_order='
damage_input rank_scale target_table base_damage attack_table
display evaluation
'
model_order='
text whole json_writer json_reader
setup setup_json setup_link words setup_evaluation
compare advice result_json lists explain plan form_state
sweep reach
'

# The place of a stem in an order, or nothing.
place() {
  n=0
  for name in $2; do
    n=$((n + 1))
    if [ "$name" = "$1" ]; then
      echo "$n"
      return
    fi
  done
}

faults=0
fault() {
  echo "$1" >&2
  faults=$((faults + 1))
}

# check FOLDER ORDER: each file's includes of its own folder run downward only.
check() {
  folder=$1
  order=$2
  for file in "$root/$folder"/*.h "$root/$folder"/*.cpp; do
    [ -e "$file" ] || continue
    name=$folder/$(basename "$file")
    stem=$(basename "$file")
    stem=${stem%.*}
    mine=$(place "$stem" "$order")
    if [ -z "$mine" ]; then
      fault "$name: not in $folder/'s order; give it its place in $0"
      continue
    fi
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file"); do
      case $included in
      core/*.h)
        if [ "$folder" = core ]; then
          fault "$name includes $included: core/ includes its own files by their bare names"
        elif [ -z "$(place "$(basename "$included" .h)" "$core_order")" ]; then
          fault "$name includes $included, which is not a file of core/"
        fi
        continue
        ;;
      */*)
        fault "$name includes $included: $folder/ may include only core/ and its own files"
        continue
        ;;
      esac
      theirs=$(place "${included%.h}" "$order")
      if [ -z "$theirs" ]; then
        fault "$name includes $included, which is not a file of $folder/"
      elif [ "$theirs" -gt "$mine" ] || { [ "$theirs" -eq "$mine" ] && [ "${file%.cpp}" = "$file" ]; }; then
        fault "$name includes $included, which stands above it"
      fi
    done
    # Only the standard library from outside: its headers have neither a
    # suffix nor a folder, where a platform's or a library's have one or both.
    for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$file"); do
      case $included in
      *.* | */*) fault "$name includes <$included>, which is not the standard library's" ;;
      esac
    done
  done
}

root=$1
check core "$core_order"
check model "$model_order"

[ "$faults" -eq 0 ]
