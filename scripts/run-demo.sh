#!/usr/bin/env bash
# Set-up from scratch, build, then the main job on the embedded database:
# a fresh demo ledger and a look at what it holds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
BUILD=${BUILD:-build}
NUBRA="$BUILD/bin/nubra"
LEDGER=${LEDGER:-$BUILD/demo/razao.db}
mkdir -p "$(dirname "$LEDGER")"

"$NUBRA" banco criar --banco "$LEDGER" --demo --substituir
echo
echo "== Empresas oferecidas na importação =="
"$NUBRA" sql --banco "$LEDGER" "SELECT CODIGO_EMPRESA, CODIGO_EMPRESA || '-' || RAZAO_SOCIAL EMPRESA FROM NUBRA_FIS.EMPRESA
  WHERE CODIGO_EMPRESA NOT IN (SELECT CODIGO_EMPRESA_FILIAL FROM NUBRA_FIS.FILIAL WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0)"
echo
echo "== Filiais da empresa 1 =="
"$NUBRA" sql --banco "$LEDGER" "SELECT F.CODIGO_FILIAL, '(' || TO_CHAR(F.CODIGO_FILIAL, '09') || ') ' || E.RAZAO_SOCIAL FILIAL, F.COLIGADA
  FROM NUBRA_FIS.FILIAL F, NUBRA_FIS.EMPRESA E WHERE F.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA ORDER BY F.CODIGO_FILIAL"
echo
echo "== Históricos =="
"$NUBRA" sql --banco "$LEDGER" "SELECT CODIGO_HISTORICO, DESCRICAO FROM NUBRA_FIS.HISTORICO ORDER BY 1"
echo
echo "== Uma restrição violada e a causa cadastrada =="
"$NUBRA" sql --banco "$LEDGER" "BEGIN INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_lancamento_contabil, tipo, valor) VALUES (nubra_fis.sq_item_lancamento_contabil.nextval, 1, 1, 'D', 1); END;" || true
"$NUBRA" sql --banco "$LEDGER" "SELECT nubra.pkg_erro.mensagem_erro('ORA-02291: integrity constraint (NUBRA_FIS.FK_ITEM_CONT) violated - parent key not found') MENSAGEM FROM dual"
