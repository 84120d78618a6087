#!/usr/bin/env bash
# Retakes the pictures of docs/ from real runs of the windows (the import
# window as it opens, a finished run, the preview of the inconsistent
# example's report on a demo ledger), headless; then the windows as a user
# sees them on a desktop (tela-*.png: Xvfb with a window manager, the real
# host driven by the keyboard and the mouse). Builds first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen NUBRA_SCREENSHOT_DIR="$PWD/docs"
build/bin/import_window_tests \
  --gtest_filter='*PictureOf*:*AFinishedRunShowsItsClosingMessageOverTheWindow*'
build/bin/shell_tests --gtest_filter='*PictureOfATranslatedServerMessage*:*ListsTheCurrentCompanysEntriesAndSavesAnOpenDate*'
build/bin/ctb_window_tests --gtest_filter='*PictureOf*'
build/bin/host_window_tests --gtest_filter='*PicturesOfTheDialogsFromTheMenu*'
bash scripts/update-diario-screenshots.sh >/dev/null
bash scripts/update-desktop-screenshots.sh
echo "Imagens atualizadas em docs/: janela-importacao.png, importacao-concluida.png, preview-relatorio.png, janela-erro.png, janela-alterar-data.png, janela-lancamentos.png, janela-lotes.png, janela-inconsistencias-contabeis.png, relatorio-inconsistencias-contabeis.png, pesquisa-global5.png, pesquisa-global5-report.png, pesquisa-global2.png, pesquisa-global.png"
