#!/bin/sh
# check_imports.sh OBJDUMP PROGRAM ALLOWED: fails if PROGRAM imports a DLL whose
# name (in capitals) is not matched by the extended regular expression ALLOWED.
objdump=$1 program=$2 allowed=$3
names=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr a-z A-Z) || exit 1
[ -n "$names" ] || { echo "no imports found in $program"; exit 1; }
echo "$names"
others=$(echo "$names" | grep -v -x -E "$allowed")
[ -z "$others" ] || { echo "not part of Windows: $others"; exit 1; }
