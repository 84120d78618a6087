#!/usr/bin/env bash
# Set-up from scratch, build, then the main job on the embedded database: a
# fresh demo ledger, the clean example payroll imported into it (the same file
# again refused, the batch listed), the example with inconsistencies showing
# what it reports (and writing nothing), and a ledger of one's own loaded from
# the example spreadsheets taking the same payroll.
#
# It says what it is doing and how long each step took; the whole output of
# every step goes to a log file ($LOG, build/run-demo.log by default), whose
# last lines are shown when a step fails.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
mkdir -p "$BUILD"
LOG=${LOG:-$BUILD/run-demo.log}
: >"$LOG"
exec 3>&1 # the terminal, for what a step says while its output goes to the log

elapsed() {
  local s=$1
  if ((s >= 60)); then printf '%d min %02d s' $((s / 60)) $((s % 60)); else printf '%d s' "$s"; fi
}

failed() {
  local status=$1 title=$2
  {
    echo
    echo "FALHOU: $title (status $status). Últimas linhas do registro $LOG:"
    tail -n 40 "$LOG" | sed 's/^/  | /'
  } >&2
  exit "$status"
}

# step TITLE COMMAND...: the command's output into the log, a line on the terminal.
step() {
  local title=$1 t0=$SECONDS status=0
  shift
  echo "==> $title" >&3
  echo "==> $title" >>"$LOG"
  "$@" >>"$LOG" 2>&1 || status=$?
  ((status == 0)) || failed "$status" "$title"
  echo "    feito em $(elapsed $((SECONDS - t0)))" >&3
}

# The build's own output into the log, its progress on the terminal every 10%.
build_with_progress() {
  local shown=-10 line t0=$SECONDS
  SKIP_DEPS=1 bash scripts/build.sh 2>&1 | while IFS= read -r line; do
    printf '%s\n' "$line"
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]] && ((BASH_REMATCH[1] >= shown + 10)); then
      shown=${BASH_REMATCH[1]}
      printf '    %3d%% (%s)\n' "$shown" "$(elapsed $((SECONDS - t0)))" >&3
    fi
  done
}

# show STATUS TITLE COMMAND...: a step of the demonstration itself, its output
# on the terminal (and in the log); STATUS is the exit status it must end with.
show() {
  local expected=$1 title=$2 status=0
  shift 2
  echo
  echo "== $title ==" | tee -a "$LOG"
  "$@" 2>&1 | tee -a "$LOG" || status=$?
  ((status == expected)) || failed "$status" "$title (esperado: status $expected)"
}

echo "Registro completo desta execução: $LOG"
started=$SECONDS
step "Instalando dependências (apt-get; pede a senha do sudo se preciso)..." bash scripts/install-deps.sh
step "Compilando (10 a 15 min na primeira vez, em 2 núcleos; depois só o que mudou)..." build_with_progress

NUBRA="$BUILD/bin/nubra"
LEDGER=${LEDGER:-$BUILD/demo/razao.db}
OWN=${OWN:-$BUILD/demo/razao-proprio.db}
mkdir -p "$(dirname "$LEDGER")" "$(dirname "$OWN")"

show 0 "Banco de demonstração $LEDGER" "$NUBRA" banco criar --banco "$LEDGER" --demo --substituir
show 0 "Importação de examples/rubi-folha-novembro-2026.txt (empresa 1, filial do arquivo)" \
  "$NUBRA" importar-rubi examples/rubi-folha-novembro-2026.txt --banco "$LEDGER" --empresa 1 --filial-do-arquivo
show 0 "O lançamento gravado" \
  "$NUBRA" sql --banco "$LEDGER" "SELECT L.ID_LANCAMENTO_CONTABIL, L.DATA, L.DOCUMENTO, L.COMPLEMENTO, L.VALOR FROM NUBRA_FIS.LANCAMENTO_CONTABIL L"
show 0 "Os itens por conta" "$NUBRA" sql --banco "$LEDGER" "SELECT C.CONTA, C.DESCRICAO, I.TIPO, COUNT(*) ITENS, SUM(I.VALOR) TOTAL
  FROM NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL I, NUBRA_FIS.CONTA_CONTABIL C
 WHERE I.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL
 GROUP BY C.CONTA, C.DESCRICAO, I.TIPO ORDER BY C.CONTA, I.TIPO"
show 2 "O mesmo arquivo outra vez: recusado (já importado), nada gravado" \
  "$NUBRA" importar-rubi examples/rubi-folha-novembro-2026.txt --banco "$LEDGER" --empresa 1 --filial-do-arquivo
show 0 "Lotes de importação da empresa 1" "$NUBRA" importacoes listar --banco "$LEDGER" --empresa 1
show 1 "Importação de examples/rubi-com-inconsistencias.txt (empresa 1, filial do arquivo): nada gravado" \
  "$NUBRA" importar-rubi examples/rubi-com-inconsistencias.txt --banco "$LEDGER" --empresa 1 --filial-do-arquivo
show 0 "Lançamentos no banco: ainda 1" "$NUBRA" sql --banco "$LEDGER" "SELECT COUNT(*) LANCAMENTOS FROM NUBRA_FIS.LANCAMENTO_CONTABIL"

show 0 "Um razão próprio, vazio: $OWN" "$NUBRA" banco criar --banco "$OWN" --substituir
for tipo in empresas filiais contas historicos fechamentos; do
  show 0 "Planilha examples/cadastro-$tipo.csv" "$NUBRA" cadastro importar "examples/cadastro-$tipo.csv" --banco "$OWN" --tipo "$tipo"
done
show 0 "A mesma folha no razão próprio (empresa 1, filial do arquivo)" \
  "$NUBRA" importar-rubi examples/rubi-folha-novembro-2026.txt --banco "$OWN" --empresa 1 --filial-do-arquivo

echo
echo "Pronto em $(elapsed $((SECONDS - started))). Registro completo: $LOG"
