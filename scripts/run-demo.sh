#!/usr/bin/env bash
# Set-up from scratch, build, then the main job on the embedded database: a
# fresh demo ledger, the clean example payroll imported into it (the same file
# again refused, the batch listed), and the
# example with inconsistencies showing what it reports (and writing nothing).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
BUILD=${BUILD:-build}
NUBRA="$BUILD/bin/nubra"
LEDGER=${LEDGER:-$BUILD/demo/razao.db}
mkdir -p "$(dirname "$LEDGER")"

"$NUBRA" banco criar --banco "$LEDGER" --demo --substituir
echo
echo "== Importação de examples/rubi-folha-novembro-2026.txt (empresa 1, filial do arquivo) =="
"$NUBRA" importar-rubi examples/rubi-folha-novembro-2026.txt --banco "$LEDGER" --empresa 1 --filial-do-arquivo
echo
"$NUBRA" sql --banco "$LEDGER" "SELECT L.ID_LANCAMENTO_CONTABIL, L.DATA, L.DOCUMENTO, L.COMPLEMENTO, L.VALOR FROM NUBRA_FIS.LANCAMENTO_CONTABIL L"
"$NUBRA" sql --banco "$LEDGER" "SELECT C.CONTA, C.DESCRICAO, I.TIPO, COUNT(*) ITENS, SUM(I.VALOR) TOTAL
  FROM NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL I, NUBRA_FIS.CONTA_CONTABIL C
 WHERE I.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
 GROUP BY C.CONTA, C.DESCRICAO, I.TIPO ORDER BY C.CONTA, I.TIPO"
echo
echo "== O mesmo arquivo outra vez: recusado (já importado), nada gravado =="
"$NUBRA" importar-rubi examples/rubi-folha-novembro-2026.txt --banco "$LEDGER" --empresa 1 --filial-do-arquivo || true
echo
echo "== Lotes de importação da empresa 1 =="
"$NUBRA" importacoes listar --banco "$LEDGER" --empresa 1
echo
echo "== Importação de examples/rubi-com-inconsistencias.txt (empresa 1, filial do arquivo) =="
"$NUBRA" importar-rubi examples/rubi-com-inconsistencias.txt --banco "$LEDGER" --empresa 1 --filial-do-arquivo || true
echo
"$NUBRA" sql --banco "$LEDGER" "SELECT COUNT(*) LANCAMENTOS FROM NUBRA_FIS.LANCAMENTO_CONTABIL"
