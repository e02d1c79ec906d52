#!/bin/sh
# veltrane-calc --batch on endless input without a line end runs on (it reads
# and drops the overlong line) in bounded memory: after a few seconds it is still
# running and its peak resident memory is below a limit.
#   bounded_memory.sh PROGRAM SECONDS LIMIT_KB
program=$1
seconds=$2
limit_kb=$3
"$program" --batch </dev/zero >/dev/null 2>&1 &
pid=$!
sleep "$seconds"
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "veltrane-calc ended (status $?) on endless input"
  exit 1
fi
peak=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$pid" 2>/dev/null
echo "peak resident memory after ${seconds} s: ${peak} kB (limit ${limit_kb} kB)"
[ "$peak" -le "$limit_kb" ]
