#!/bin/bash
# The manual page and the bash completion against veltrane-calc's own --help:
# every option it lists is in both, and the completion, run as bash runs it,
# offers what each place on a command line takes.
# Usage: docs_check.sh PROGRAM MAN_PAGE COMPLETION
set -u
program=$1 man_page=$2 completion=$3
failed=0
fail() { echo "FAIL: $*"; failed=1; }

mapfile -t listed < <("$program" --help | sed -n 's/^  \(--[a-z-]*\).*/\1/p')
((${#listed[@]} > 10)) || fail "--help lists only ${#listed[@]} options"
for option in "${listed[@]}"; do
  grep -qF -- ".B ${option//-/\\-}" "$man_page" || fail "the manual page has no entry for $option"
done
grep -q '^\.SH "EXIT STATUS"' "$man_page" || fail "the manual page has no exit statuses"
grep -qF 'missing or zero' "$man_page" || fail "the manual page lacks the help's notes"

source "$completion"
# complete WORD... : COMPREPLY for the command line "veltrane-calc WORD...",
# the last word the one being completed, split at "=" as bash splits it.
complete_words() {
  COMP_WORDS=(veltrane-calc "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _veltrane_calc 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}"
}
# expect "WORDS" WANTED UNWANTED: each of WANTED offered, none of UNWANTED
# (each a list with commas between, as a word offered may hold a blank).
expect() {
  local words=$1 wanted=$2 unwanted=${3-} word
  local offered
  offered=$(eval "complete_words $words")
  local IFS=,
  for word in $wanted; do
    grep -qxF -- "$word" <<<"$offered" || fail "veltrane-calc $words: $word not offered (offered: $(tr '\n' ' ' <<<"$offered"))"
  done
  for word in $unwanted; do
    grep -qxF -- "$word" <<<"$offered" && fail "veltrane-calc $words: $word offered"
  done
}

expect "--we" "--weapon" "--attack"
expect "--weapon ''" "sword,spear" "--attack"
expect "--rank smash" "smash-mastery=" "gut-stinger="
expect "--rank ''" "gut-stinger=,sp-fury-no7=" "max"
expect "--rank smash-mastery =" "6,F" "smash-mastery="
expect "--rank gut-stinger = A" "A" "6,F"
expect "--ranks ''" "max" ""
expect "--target 에피소드1" '에피소드1\ 보스\ 최대' "4,에피소드1"
expect "--target 5" "5,58" "4,에피소드1"
expect "--format =" "text,json,csv" ""
expect "--format = j" "json" "text,csv"
expect "--step at" "attack=" "--attack"
expect "--sweep ''" "attack=,target,liberate,smash-mastery" "--attack"
expect "--sweep ta" "target" "liberate"
expect "--vary ''" "target,attack,extra" "attack=,liberate"
expect "--attack ''" "" "--attack,--balance"
expect "--setup ''" "-" "--attack"
expect "--weapon sword --target 4 --" "--ranks,--rank,--batch" "sword"

# Every option --help lists is offered for "--".
offered=$(complete_words --)
for option in "${listed[@]}"; do
  grep -qxF -- "$option" <<<"$offered" || fail "the completion does not offer $option"
done
exit $failed
