#!/usr/bin/env bash
# The monthly job by keys only, on a desktop: Xvfb at 1366x768 with openbox,
# the real "nubra gui" on a fresh demo ledger, driven with xdotool. The
# import with the branch from the file (its check box by Alt+T, the file by
# Alt+A), Esc on an open list leaving the window up, a file with
# inconsistencies whose report is paged through (Esc on its open zoom list
# leaving it up), the journal's items grid by Alt+E, the batch undone in
# "Lotes de importação"; the ledger is checked after each step, and each
# step's picture is left in OUT (build/keyboard-walk).
# Needs a build (BUILD, ./build) and scripts/install-deps.sh's display tools
# (without them it ends with 77, which the suite counts as skipped).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
NUBRA=$(realpath "$BUILD/bin/nubra")
OUT=${NUBRA_SCREENSHOT_DIR:-$BUILD/keyboard-walk}
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "falta $tool (scripts/install-deps.sh)" >&2; exit 77; }
done
mkdir -p "$OUT"
WORK=$(mktemp -d)
PIDS=()
cleanup() {
  for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do kill "${PIDS[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
export TMPDIR="$WORK" HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"
unset QT_QPA_PLATFORM

LEDGER="$WORK/razao.db"
FILE=$(realpath examples/rubi-folha-novembro-2026.txt)
"$NUBRA" banco criar --banco "$LEDGER" --demo >/dev/null

exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

fail() { echo "FALHOU: $*" >&2; exit 1; }
shot() { sleep "${2:-0.8}"; import -window root "$OUT/$1"; }
# xdotool in a UTF-8 locale whatever the suite's; the titles are matched by
# their plain letters (".*" for an accented one: in a program run under the C
# locale the window system's name of the window loses them).
xdo() { LC_ALL=C.UTF-8 xdotool "$@"; }
waitfor() {
  local id
  id=$(timeout 20 env LC_ALL=C.UTF-8 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n1) || true
  [ -n "$id" ] || fail "a janela \"$1\" não apareceu"
  echo "$id"
}
shown() { xdo search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
keys() { xdo key --delay 150 "$@"; }
sql() { "$NUBRA" sql --banco "$LEDGER" "$1" 2>/dev/null | sed -n 3p | tr -d ' \r'; }
# Waits (up to 60 s: a busy machine) until the query answers what is expected.
waitsql() {
  for _ in $(seq 120); do [ "$(sql "$1")" = "$2" ] && return 0; sleep 0.5; done
  return 1
}

"$NUBRA" gui --banco "$LEDGER" >/dev/null 2>&1 &
PIDS+=($!)
MAIN=$(waitfor "Nubra - Contabilidade")
xdo windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
shot 01-principal.png 1.5

# The import: company, an open list closed by Esc (the window stays), the
# branch from the file, the file typed, Processar.
keys alt+i
waitfor "Importa.*o de Lan.*amentos Cont.*beis RUBI" >/dev/null
shot 02-importacao.png
keys alt+e alt+Down
shot 03-lista-aberta.png
keys Escape
sleep 0.5
shown "Importa.*o de Lan.*amentos Cont.*beis RUBI" || fail "Esc na lista aberta fechou a janela de importação"
keys alt+t alt+a
xdo type --delay 10 "$FILE"
shot 04-importacao-preenchida.png
keys alt+p
waitsql "SELECT COUNT(*) FROM NUBRA_FIS.LOTE_IMPORTACAO WHERE FILIAL_DO_ARQUIVO = 1 AND SITUACAO = 'A'" 1 ||
  fail "a importação com a filial do arquivo não gravou o lote"
shot 05-importacao-concluida.png 1.5
keys Return
sleep 0.5
keys Escape
sleep 0.8

# A file with inconsistencies: the report previewed, paged through, an open
# zoom list closed by Esc (the report stays), then the report closed; the
# failure told, nothing written.
keys alt+i
waitfor "Importa.*o de Lan.*amentos Cont.*beis RUBI" >/dev/null
sleep 0.8
keys alt+a ctrl+a
xdo type --delay 10 "$(realpath examples/rubi-com-inconsistencias.txt)"
keys alt+p
waitfor "Visualiza.*o" >/dev/null
sleep 1
keys Next Next
keys ctrl+z alt+Down
shot 06-visualizacao-zoom-aberto.png
keys Escape
sleep 0.5
shown "Visualiza.*o" || fail "Esc na lista de zoom aberta fechou o relatório"
shot 07-visualizacao.png
keys Escape
sleep 1
shot 08-importacao-falhou.png
keys Return
sleep 0.5
keys Escape
sleep 0.8
[ "$(sql "SELECT COUNT(*) FROM NUBRA_FIS.LOTE_IMPORTACAO")" = 1 ] || fail "o arquivo com inconsistências gravou um lote"

# The journal: its items grid by Alt+E, Tab on out of it.
keys alt+m
waitfor "Di.*rio de Lan.*amentos Cont.*beis" >/dev/null
sleep 0.8
keys alt+e
shot 09-diario-itens.png
keys Escape
sleep 0.8

# The batch undone: Alt+D, the question answered Sim, the message closed.
keys alt+o
waitfor "Lotes de Importa.*o" >/dev/null
shot 10-lotes.png
keys alt+d
sleep 1
shot 11-desfazer-pergunta.png
keys alt+s
waitsql "SELECT COUNT(*) FROM NUBRA_FIS.LOTE_IMPORTACAO WHERE SITUACAO = 'D'" 1 || fail "o lote não ficou desfeito"
shot 12-lote-desfeito.png 1.5
keys Return
sleep 0.5
keys Escape
sleep 0.8
[ "$(sql "SELECT COUNT(*) FROM NUBRA_FIS.LANCAMENTO_CONTABIL")" = 0 ] || fail "sobraram lançamentos do lote desfeito"
shown "Nubra - Contabilidade" || fail "a janela principal fechou"
echo "Caminho pelo teclado concluído; imagens em $OUT/"
