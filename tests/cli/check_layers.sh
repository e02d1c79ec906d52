#!/bin/sh
# Keeps the command line's includes running one way: each file of cli/ may
# include only the files below it in this order (and a .cpp its own header),
# so no include runs back up from a low piece (the exit statuses, reading a
# file, a table of text) to a mode or the program. A file's place is that of
# its name without the extension; the report's parts share report.h's place.
# A new file of cli/ is refused until it has its place here.
# Usage: check_layers.sh CLI_DIRECTORY
set -eu

if [ $# -ne 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 CLI_DIRECTORY" >&2
  exit 64
fi

# From the bottom: what everything may use; text and terminals; reading
# files; the request and the table of options; the help, the command line
# read and the manual page; the setups of a run; the reports of each mode; the
# batch; the program as a function; the entry points. Each name has a place
# of its own, in this order; a line only groups them for reading.
order='
status
text_width text_table terminal crlf_buffer
file_input
request options
help arguments docs
setup_input
report sweep_report
batch_writer batch
calc
main docs_main
'
# The report's parts, each a .cpp of report.h's.
shares_report='advice_report compare_report plan_report results'

# The place of a file's stem in the order, or nothing.
place() {
  for part in $shares_report; do
    [ "$part" = "$1" ] && set -- report
  done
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
    echo "cli/$(basename "$file"): not in the command line's order; give it its place in $0" >&2
    faults=$((faults + 1))
    continue
  fi
  for included in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\.h".*/\1/p' "$file"); do
    theirs=$(place "$included")
    [ -n "$theirs" ] || continue # not one of cli/'s files (version.h is made by the build)
    if [ "$theirs" -gt "$mine" ] || { [ "$theirs" -eq "$mine" ] && [ "${file%.cpp}" = "$file" ]; }; then
      echo "cli/$(basename "$file") includes $included.h, which does not stand below it" >&2
      faults=$((faults + 1))
    fi
  done
done

[ "$faults" -eq 0 ]
