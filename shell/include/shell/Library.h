#pragma once
// The plug-in's lifecycle: the start-up block run at load, the entry points'
// work, and the release at LibExit and unload. The library-wide references
// are empty before their object exists and after it is released.

#include "shell/DataModule_Library.h"
#include "shell/TF_Erro.h"
#include "platform/data/Database.h"
#include "platform/toolkit/Application.h"
#include "rubi_import/window/TF_ImportacaoLancamentoContabilRubi.h"
#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal2.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"

#include <QPointer>

namespace nubra::shell {

extern QPointer<TDataModule_Library> DataModule_Library;
extern QPointer<TF_Erro> F_Erro;
extern QPointer<search::TF_PesquisaGlobal> F_PesquisaGlobal;
extern QPointer<search::TF_PesquisaGlobal2> F_PesquisaGlobal2;
extern QPointer<search::TF_PesquisaGlobal5> F_PesquisaGlobal5;
extern QPointer<search::TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
extern QPointer<rubi::TF_ImportacaoLancamentoContabilRubi> F_ImportacaoLancamentoContabilRubi;

// The library's application object; nullptr before the start-up block and after unload.
toolkit::Application* libraryApplication();

// The start-up block; needs the host's QApplication.
void startUp();
void DBSync(data::ConnectionHandle handle);
void Ex_F_ImportacaoLancamentoContabilRubi(bool modal);
// The journal entries of the current company, modally; destroyed before it returns.
void Ex_F_AlteraDataLancamento();
// The journal of the current company (this month's entries), modally;
// destroyed before it returns.
void Ex_F_DiarioLancamentos();
// The current company's import batches, modally; destroyed before it returns.
void Ex_F_LotesImportacao();
void LibExit();
// Unload: the application object destroys what it still owns.
void shutDown();

// The report preview the import windows get (replaceable).
void setImportPreviewer(rubi::TF_ImportacaoLancamentoContabilRubi::Previewer previewer);

// The interface language chosen by the host's "LANGUAGE" parameter: 1 when
// it is missing, not a whole number or not one of the three languages.
int languageFromParams(const data::Database& db);

// True when the two clocks (days) differ by more than 3 hours, compared in
// whole seconds, the server clock's resolution.
bool clocksDisagree(double server, double local);

} // namespace nubra::shell
