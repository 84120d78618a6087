#!/usr/bin/env bash
# Runs every command of README.md's sh blocks, top to bottom, as a newcomer
# following it would: in a fresh folder holding build/ and examples/ (the
# repository's root as the commands name it, without anything they write
# landing in the clone). A command must end with the exit status its comment
# names ("(exit N)"), else 0, and show what it names ("(mostra "TEXTO")"). A block preceded by "<!-- passeio: pular ... -->"
# is left out (the line says why). Needs a built tree (BUILD, ./build).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-build}
case $BUILD in /*) build=$BUILD ;; *) build=$root/$BUILD ;; esac
readme="$root/README.md"
[ -x "$build/bin/nubra" ] || { echo "readme-walk: compile antes ($build/bin/nubra não existe)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build" "$work/build"
ln -s "$root/examples" "$work/examples"
cd "$work"
# A comment may also name what the output shows: (mostra "TEXTO").
# The README's commands as a user without settings of their own runs them.
export XDG_CONFIG_HOME="$work/.config" XDG_DATA_HOME="$work/.local/share"
unset NUBRA_SERVER_NAME NUBRA_SETTINGS_FILE NUBRA_DECIMAL_SEPARATOR NUBRA_THOUSAND_SEPARATOR

ran=0 failures=0 skipped=0 line_no=0 in_block=0 skip=0
while IFS= read -r line || [ -n "$line" ]; do
  line_no=$((line_no + 1))
  if ((in_block == 0)); then
    if [[ $line == '<!-- passeio: pular'* ]]; then skip=1; continue; fi
    if [[ $line == '```sh' ]]; then in_block=1; continue; fi
    [[ -n $line ]] && skip=0
    continue
  fi
  if [[ $line == '```' ]]; then in_block=0; skip=0; continue; fi
  [[ -z ${line// /} || $line =~ ^[[:space:]]*# ]] && continue
  if ((skip)); then skipped=$((skipped + 1)); continue; fi
  expected=0
  [[ $line =~ \#.*\(exit\ ([0-9]+)\) ]] && expected=${BASH_REMATCH[1]}
  shows=""
  [[ $line =~ \#.*\(mostra\ \"([^\"]*)\"\) ]] && shows=${BASH_REMATCH[1]}
  ran=$((ran + 1))
  output=$(eval "$line" 2>&1)
  status=$?
  if ((status == expected)) && [[ -z $shows || $output == *"$shows"* ]]; then
    echo "ok   README.md:$line_no (status $status)"
  else
    failures=$((failures + 1))
    echo "FALHA README.md:$line_no: status $status, esperado $expected${shows:+, mostrando \"$shows\"}"
    echo "     $line"
    printf '%s\n' "$output" | tail -n 15 | sed 's/^/     | /'
  fi
done <"$readme"
echo "readme-walk: $ran comandos, $failures falha(s), $skipped deixados de fora"
((ran > 0 && failures == 0))
