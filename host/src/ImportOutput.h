#pragma once
// What `nubra importar-rubi` prints: the JSON object, or the inconsistency
// table and the control totals as text.

#include "rubi_import/core/ImportacaoLancamentoContabilRubi.h"

#include <QString>

namespace nubra::host {

// The whole result as one JSON object on standard output.
void printJson(const QString& mensagem, const rubi::ImportResult& result);
// The same for a run that ended before it had a result (an input check,
// the re-import guard, an error).
void printJson(const QString& mensagem, bool simulacao);

// The text output: the inconsistencies, then the totals per entry and of
// the file when the run wrote (or would have written), and in a test run
// what it would have written.
void printText(const rubi::ImportResult& result);
// A test run that ended before it had a result: nothing was written.
void printSimulacaoInterrompida();

} // namespace nubra::host
