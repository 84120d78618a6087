#!/usr/bin/env bash
# Retakes the pictures of docs/ that show the windows as a user sees them on a
# desktop: Xvfb at 1366x768 with the openbox window manager, the real
# "nubra gui" on a demo ledger with the November example imported twice,
# driven by the keyboard and the mouse with xdotool, the whole screen
# captured with ImageMagick's import. Needs a build (BUILD, ./build).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
NUBRA=$BUILD/bin/nubra
OUT=${NUBRA_SCREENSHOT_DIR:-docs}
for tool in Xvfb openbox xdotool import; do
  command -v "$tool" >/dev/null || { echo "falta $tool (scripts/install-deps.sh)" >&2; exit 1; }
done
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

# The demo ledger with two imports of the November example, and an empty file.
LEDGER="$WORK/razao.db"
FILE=examples/rubi-folha-novembro-2026.txt
"$NUBRA" banco criar --banco "$LEDGER" --demo >/dev/null
"$NUBRA" importar-rubi "$FILE" --banco "$LEDGER" --empresa 1 --filial-do-arquivo >/dev/null
"$NUBRA" importar-rubi "$FILE" --banco "$LEDGER" --empresa 1 --separar-por-conta --reimportar >/dev/null
: > "$WORK/vazio.txt"

# A display of its own (Xvfb picks a free number) and its window manager.
exec 3>"$WORK/display"
Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS+=($!)
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$WORK/display")"
openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1

shot() { sleep "${2:-0.8}"; import -window root "$OUT/$1"; }
waitfor() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n1; }
keys() { xdotool key --delay 120 "$@"; }

"$NUBRA" gui --banco "$LEDGER" >/dev/null 2>&1 &
PIDS+=($!)
MAIN=$(waitfor "Nubra - Contabilidade")
xdotool windowactivate --sync "$MAIN" >/dev/null 2>&1 || true
shot tela-principal.png 1.5

# The import window: Enter moves from the company to the branch, the focus shown.
keys alt+c i
waitfor "Importação de Lançamentos Contábeis RUBI" >/dev/null
keys Return
shot tela-importacao.png
# An empty file: the message, then the window idle.
keys Return
xdotool type --delay 20 "$WORK/vazio.txt"
keys alt+p
sleep 1
keys Return
shot tela-importacao-arquivo-vazio.png
keys Escape
sleep 0.5

# The batches window and the journal of the selected batch.
keys alt+c t
waitfor "Lotes de Importação" >/dev/null
shot tela-lotes.png
keys alt+v
waitfor "Diário de Lançamentos Contábeis" >/dev/null
shot tela-lancamentos-do-lote.png
keys Escape
sleep 0.5
keys Escape
sleep 0.5

# The journal from the menu: the month of the latest entries.
keys alt+c l
waitfor "Diário de Lançamentos Contábeis" >/dev/null
shot tela-lancamentos.png
keys Escape
sleep 0.5

# A date inside the closed period (the demo's company 1 is closed up to
# 31/12/2025): the server's accounting findings, then one read whole.
keys alt+c a
waitfor "Lançamentos Contábeis" >/dev/null
keys alt+d ctrl+a
xdotool type --delay 20 "31/12/2025"
keys alt+g
FINDINGS=$(waitfor "Inconsistências Contábeis")
shot tela-inconsistencias-contabeis.png
# The pointer over the cut description: its whole text in the tooltip
# (the columns before it are 76+74+69+126+146 pixels wide; the first row
# under the toolbar and the titles).
xdotool mousemove --window "$FINDINGS" 520 72
shot tela-inconsistencias-contabeis-dica.png 1.8
xdotool mousemove 5 760
keys Return
waitfor "Inconsistência Contábil" >/dev/null
shot tela-inconsistencia-detalhe.png
keys Escape
sleep 0.5
keys Escape
sleep 0.5
keys Escape
sleep 0.5
echo "Imagens atualizadas em $OUT/: tela-principal.png, tela-importacao.png, tela-importacao-arquivo-vazio.png, tela-lotes.png, tela-lancamentos-do-lote.png, tela-lancamentos.png, tela-inconsistencias-contabeis.png, tela-inconsistencias-contabeis-dica.png, tela-inconsistencia-detalhe.png"
