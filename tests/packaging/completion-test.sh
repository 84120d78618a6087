#!/usr/bin/env bash
# The generated bash completion, driven as bash drives it: what it offers
# after each command line of the table, in a folder of its own.
set -uo pipefail
completion=$1
source "$completion"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch folha.txt razao.db

failures=0
# line (the word being completed last; a trailing space starts a new word) | must offer | must not offer
while IFS='|' read -r line want refuse; do
  [ -z "$line" ] && continue
  read -r -a COMP_WORDS <<< "$line"
  [[ "$line" == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$(( ${#COMP_WORDS[@]} - 1 ))
  COMPREPLY=()
  _nubra
  offered=" ${COMPREPLY[*]} "
  for w in $want; do
    [[ "$offered" == *" $w "* ]] || { echo "FALHA: '$line' não oferece $w (ofereceu:$offered)"; failures=$((failures + 1)); }
  done
  for w in $refuse; do
    [[ "$offered" == *" $w "* ]] && { echo "FALHA: '$line' oferece $w"; failures=$((failures + 1)); }
  done
done <<'CASES'
nubra |gui banco sql importar-rubi importacoes cadastro|criar listar
nubra cadastro |importar exportar|criar
nubra cadastro importar --|--banco --tipo --validar --substituir|--demo
nubra imp|importar-rubi importacoes|gui
nubra banco |criar copiar|listar --demo
nubra importacoes |listar desfazer|criar
nubra banco criar --|--banco --demo --substituir --help|--json
nubra importacoes listar --|--banco --empresa --json|--demo --filial
nubra importacoes desfazer --|--banco|--json --empresa
nubra importar-rubi --re|--reimportar --relatorio|--validar
nubra importar-rubi --|--empresa --filial --filial-do-arquivo --separar-por-conta --validar --json|--demo
nubra sql --|--banco|--json
nubra gui --|--banco --empresa --verificar|--json
nubra importar-rubi --banco raz|razao.db|folha.txt
nubra importar-rubi fol|folha.txt|razao.db
nubra importar-rubi folha.txt --empresa ||folha.txt razao.db
CASES
exit $(( failures > 0 ))
