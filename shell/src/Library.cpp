#include "shell/Library.h"

#include "rubi_import/report/PreviewInconsistencias.h"

#include "shell/TF_AlteraDataLancamento.h"
#include "shell/TF_DiarioLancamentos.h"
#include "shell/TF_LotesImportacao.h"
#include "common/U_NUBRA.h"
#include "platform/base/Error.h"
#include "platform/data/DateTime.h"
#include "platform/grid/Lifecycle.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/MessagePresenter.h"

#include <QCoreApplication>
#include <QDateTime>
#include <cmath>
#include <memory>

namespace nubra::shell {

QPointer<TDataModule_Library> DataModule_Library;
QPointer<TF_Erro> F_Erro;
QPointer<search::TF_PesquisaGlobal> F_PesquisaGlobal;
QPointer<search::TF_PesquisaGlobal2> F_PesquisaGlobal2;
QPointer<search::TF_PesquisaGlobal5> F_PesquisaGlobal5;
QPointer<search::TF_PesquisaGlobal5Report> F_PesquisaGlobal5Report;
QPointer<rubi::TF_ImportacaoLancamentoContabilRubi> F_ImportacaoLancamentoContabilRubi;

namespace {

std::unique_ptr<toolkit::Application>& application()
{
    static std::unique_ptr<toolkit::Application> app;
    return app;
}

rubi::TF_ImportacaoLancamentoContabilRubi::Previewer& previewer()
{
    // The inconsistency report in the preview window, modally.
    static rubi::TF_ImportacaoLancamentoContabilRubi::Previewer p = [](QWidget* parent, const rubi::InconsistencyList& rows) {
        rubi::previewInconsistencyReport(parent, rows);
    };
    return p;
}

toolkit::Application& app()
{
    if (!application()) throw nubra::Error(QStringLiteral("A biblioteca contábil não foi iniciada."));
    return *application();
}

// The error window is a top-level window: the application object's lifetime
// bounds it through this holder (LibExit, or unload at the latest).
std::unique_ptr<TF_Erro>& errorWindow()
{
    static std::unique_ptr<TF_Erro> w;
    return w;
}

// The search dialogs are top-level windows too, each held here from the
// start-up to LibExit (or unload at the latest).
template <class Dialog> std::unique_ptr<Dialog>& dialogHolder()
{
    static std::unique_ptr<Dialog> d;
    return d;
}

template <class Dialog> void createDialog(QPointer<Dialog>& reference)
{
    dialogHolder<Dialog>() = std::make_unique<Dialog>();
    reference = dialogHolder<Dialog>().get();
}

template <class Dialog> void releaseDialog(QPointer<Dialog>& reference)
{
    reference = nullptr;
    dialogHolder<Dialog>().reset();
}

void releaseSearchDialogs()
{
    releaseDialog(F_PesquisaGlobal);
    releaseDialog(F_PesquisaGlobal2);
    releaseDialog(F_PesquisaGlobal5);
    releaseDialog(F_PesquisaGlobal5Report);
}

// F_Erro->Translate as the application-wide handler; once the window is gone
// the error goes on to the default display.
void translateHandler(std::exception_ptr error)
{
    if (!F_Erro) std::rethrow_exception(error);
    F_Erro->Translate(nullptr, error);
}

} // namespace

toolkit::Application* libraryApplication() { return application().get(); }

void setImportPreviewer(rubi::TF_ImportacaoLancamentoContabilRubi::Previewer p) { previewer() = std::move(p); }

void startUp()
{
    application() = std::make_unique<toolkit::Application>();
    // 1. The grid layer's deferred start-up.
    grid::initialize();
    // 2.-5. The search dialogs, hidden (the report dialog's create handler
    //       resets its parameters).
    createDialog(F_PesquisaGlobal);
    createDialog(F_PesquisaGlobal2);
    createDialog(F_PesquisaGlobal5);
    createDialog(F_PesquisaGlobal5Report);
    // 6.
    errorWindow() = std::make_unique<TF_Erro>();
    F_Erro = errorWindow().get();
    // 7. The data module; the connection stays closed.
    DataModule_Library = new TDataModule_Library(QCoreApplication::applicationDirPath(), application().get());
    // 8.
    toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
}

int languageFromParams(const data::Database& db)
{
    const std::optional<qint32> n = toolkit::strToInt(db.paramValue(QStringLiteral("LANGUAGE")));
    return n && *n >= 1 && *n <= 3 ? *n : 1;
}

void DBSync(data::ConnectionHandle handle)
{
    toolkit::Application& a = app();
    if (!DataModule_Library) throw nubra::Error(QStringLiteral("O módulo de dados da biblioteca não existe."));
    data::Database& db = *DataModule_Library->Database1;
    a.mainWindow();
    a.setExceptionHandler(translateHandler);
    db.close();
    db.setHandle(handle);
    const QString lines = common::GetParametrosSessao();
    db.setHandle(nullptr);
    db.setParams(lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    db.setHandle(handle);
    DataModule_Library->siLangDispatcher_Main.setActiveLanguage(languageFromParams(db));
}

bool clocksDisagree(double server, double local)
{
    const double seconds = std::round((server - local) * 86400.0);
    return std::abs(seconds) > 3 * 3600;
}

void Ex_F_ImportacaoLancamentoContabilRubi(bool modal)
{
    toolkit::Application& a = app();
    auto* window = new rubi::TF_ImportacaoLancamentoContabilRubi(a.mainWindow()); // owned by the main window
    window->setPreviewer(previewer());
    F_ImportacaoLancamentoContabilRubi = window;
    const double server = common::GetDataServidor();
    // The server's clock reads in whole seconds, rounded; so is the local one compared.
    QDateTime now = QDateTime::currentDateTime();
    const int ms = now.time().msec();
    now = now.addMSecs(ms >= 500 ? 1000 - ms : -ms);
    const double local = data::toDays(now);
    if (!modal) {
        // Released as it closes; and one more is set off down and to the
        // right of those already open, so none hides another exactly.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        const QPoint passo(24, 24);
        for (bool moveu = true; moveu;) {
            moveu = false;
            for (auto* outra : a.mainWindow()->findChildren<rubi::TF_ImportacaoLancamentoContabilRubi*>(Qt::FindDirectChildrenOnly))
                if (outra != window && outra->isVisible() && outra->pos() == window->pos()) {
                    window->move(window->pos() + passo);
                    moveu = true;
                }
        }
        return;
    }
    const std::unique_ptr<rubi::TF_ImportacaoLancamentoContabilRubi> owned(window);
    if (clocksDisagree(server, local)) {
        toolkit::messagePresenter().show(QStringLiteral("Data/hora do servidor é muito diferente do computador local."),
                                         toolkit::MessageIcon::Warning);
        return;
    }
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}

void Ex_F_AlteraDataLancamento()
{
    toolkit::Application& a = app();
    const std::unique_ptr<TF_AlteraDataLancamento> window(new TF_AlteraDataLancamento(a.mainWindow()));
    window->CarregaLancamentos();
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}

void Ex_F_DiarioLancamentos()
{
    toolkit::Application& a = app();
    const std::unique_ptr<TF_DiarioLancamentos> window(new TF_DiarioLancamentos(a.mainWindow()));
    window->PeriodoDosUltimosLancamentos();
    window->B_AtualizarClick();
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}

void Ex_F_LotesImportacao()
{
    toolkit::Application& a = app();
    const std::unique_ptr<TF_LotesImportacao> window(new TF_LotesImportacao(a.mainWindow()));
    window->CarregaLotes();
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}

void LibExit()
{
    // 1.-4.
    releaseSearchDialogs();
    // 5.
    F_Erro = nullptr;
    errorWindow().reset();
    // 6. The data module; its connection releases the host's handle.
    if (TDataModule_Library* dm = DataModule_Library.data()) {
        DataModule_Library = nullptr;
        delete dm;
    }
    // 7. The grid layer's finalisation, the last unit first.
    grid::finalize();
    if (toolkit::Application* a = libraryApplication()) a->setExceptionHandler(nullptr);
}

void shutDown()
{
    // The references empty themselves as their objects go.
    releaseSearchDialogs();
    F_Erro = nullptr;
    errorWindow().reset();
    application().reset();
}

} // namespace nubra::shell

// The search dialogs' accessors for the module's other windows (the plug-in's
// public headers declare them); nullptr while a dialog does not exist.
extern "C" {

nubra::search::PesquisaGlobal* Ex_F_PesquisaGlobal() { return nubra::shell::F_PesquisaGlobal.data(); }
nubra::search::PesquisaGlobal2* Ex_F_PesquisaGlobal2() { return nubra::shell::F_PesquisaGlobal2.data(); }
nubra::search::PesquisaGlobal5* Ex_F_PesquisaGlobal5() { return nubra::shell::F_PesquisaGlobal5.data(); }
nubra::search::PesquisaGlobal5Report* Ex_F_PesquisaGlobal5Report() { return nubra::shell::F_PesquisaGlobal5Report.data(); }
}
