#!/usr/bin/env bash
# The generated manual pages: one per verb of the help, each with the
# sections a reader looks for, the program's version in its header, and the
# examples and exit statuses the pages carry beside the help.
set -uo pipefail
dir=$1
version=$2
failures=0
fail() { echo "FALHA: $*"; failures=$((failures + 1)); }

pages=("$dir"/*.1.gz)
[ -e "${pages[0]}" ] || { echo "FALHA: nenhuma página em $dir"; exit 1; }
names=()
for page in "${pages[@]}"; do
  name=$(basename "$page" .1.gz)
  names+=("$name")
  text=$(zcat "$page")
  for section in NOME SINOPSE "DESCRIÇÃO" "OPÇÕES" EXEMPLOS "STATUS DE SAÍDA" AMBIENTE ARQUIVOS "VEJA TAMBÉM"; do
    grep -q "^\.SH \"\?$section\"\?\$" <<<"$text" || fail "$name: falta a seção $section"
  done
  grep -q "^\.TH .*\"nubra $version\"" <<<"$text" || fail "$name: o cabeçalho não traz a versão $version"
  grep -q 'NUBRA_ROLE_PASSWORD' <<<"$text" || fail "$name: AMBIENTE sem NUBRA_ROLE_PASSWORD"
  # Options of the help as the page shows them: no English placeholder.
  grep -q '\\fIPATH\\fR' <<<"$text" && fail "$name: marcador PATH em inglês"
done
# The program's verbs, each with its page.
for verb in gui banco sql importar-rubi importacoes cadastro; do
  [[ " ${names[*]} " == *" nubra-$verb "* ]] || fail "sem a página nubra-$verb"
done
grep -q 'versão' <(zcat "$dir/nubra.1.gz") || fail "nubra: a opção --version não aparece"
grep -q 'LEIAUTE DO ARQUIVO' <(zcat "$dir/nubra-importar-rubi.1.gz") || fail "nubra-importar-rubi: sem o leiaute do RUBI"
echo "${#names[@]} páginas conferidas, $failures falha(s)"
[ "$failures" -eq 0 ]
