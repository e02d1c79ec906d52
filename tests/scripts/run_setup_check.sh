#!/bin/bash
# scripts/run's set-up: it installs what building and running the program
# needs and not the test tools, and it knows an Xvfb display when it runs on
# one (xvfb-run), whatever else runs on the machine.
# Usage: run_setup_check.sh PROJECT_ROOT
set -u
root=$1
failed=0
fail() { echo "FAIL: $*"; failed=1; }
source "$root/scripts/common"

grep -q 'veltrane_install "${veltrane_run_packages\[@\]}"' "$root/scripts/run" ||
  fail "scripts/run does not install veltrane_run_packages"
grep -q 'veltrane_build_packages' "$root/scripts/run" && fail "scripts/run installs the whole build's packages"
for needed in cmake make g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine wine64 fonts-nanum python3; do
  [[ " ${veltrane_run_packages[*]} " == *" $needed "* ]] || fail "running needs $needed"
done
for tool in clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev hyperfine nlohmann-json3-dev g++; do
  [[ " ${veltrane_run_packages[*]} " == *" $tool "* ]] && fail "running installs the test tool $tool"
  [[ " ${veltrane_build_packages[*]} " == *" $tool "* ]] || fail "the whole build lost $tool"
done

# ps as it would list the processes: one line of arguments each.
processes=
ps() { printf '%s\n' "$processes"; }
# DISPLAY, what runs, whether that display is Xvfb.
cases=(
  ":99|Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp -auth /tmp/xvfb-run.x/Xauthority|yes"
  ":99.0|/usr/bin/Xvfb :99 -screen 0 640x480x24|yes"
  ":0|/usr/lib/xorg/Xorg :0 -seat seat0 vt2|no"
  ":1|Xvfb :10 -screen 0 640x480x24|no"
  ":1|Xvfb :1|yes"
  ":0|bash -c xvfb-run :0|no"
  "|Xvfb :99|no"
)
for case in "${cases[@]}"; do
  IFS='|' read -r DISPLAY processes expected <<<"$case"
  if veltrane_display_is_xvfb; then got=yes; else got=no; fi
  [ "$got" = "$expected" ] || fail "DISPLAY '$DISPLAY' with '$processes': Xvfb $got, not $expected"
done
exit $failed
