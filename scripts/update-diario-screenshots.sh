#!/usr/bin/env bash
# Retakes docs/janela-lancamentos.png and docs/janela-lotes.png: a demo ledger
# with three imports of the November example through the command line (one
# with the branch from the file, one entry per line, and a copy with other
# line ends undone afterwards), then both windows grabbed headless.
# NUBRA names the nubra program (build/bin/nubra by default); NUBRA_IMPORTAR
# the one that imports, when another build's.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
NUBRA=${NUBRA:-$BUILD/bin/nubra}
IMPORTAR=${NUBRA_IMPORTAR:-$NUBRA}
cmake --build "$BUILD" -j2 --target nubra bench_diario >/dev/null
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export TMPDIR="$WORK" QT_QPA_PLATFORM=offscreen
LEDGER="$WORK/razao.db"
FILE=examples/rubi-folha-novembro-2026.txt
"$NUBRA" banco criar --banco "$LEDGER" --demo >/dev/null
"$IMPORTAR" importar-rubi "$FILE" --banco "$LEDGER" --empresa 1 --filial-do-arquivo >/dev/null
"$IMPORTAR" importar-rubi "$FILE" --banco "$LEDGER" --empresa 1 --separar-por-conta --reimportar >/dev/null
sed 's/\r$//' "$FILE" > "$WORK/folha-novembro-2026-lf.txt"
"$IMPORTAR" importar-rubi "$WORK/folha-novembro-2026-lf.txt" --banco "$LEDGER" --empresa 1 >/dev/null
"$NUBRA" importacoes desfazer 3 --banco "$LEDGER" >/dev/null
"$BUILD/bin/bench_diario" fotos "$LEDGER" docs
echo "Imagens atualizadas em docs/: janela-lancamentos.png, janela-lotes.png"
