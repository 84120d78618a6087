// Every window of the library read as a screen reader reads it: each control
// that takes the focus or acts on a click has a name, told apart from the
// other controls of its window, and no decoration poses as a control; and
// as a keyboard user drives it: Tab leaves the lists, each underlined letter
// reaches one control.

#include "ShellFixture.h"
#include "support/AccessibleWalk.h"

#include "platform/report/Viewer.h"
#include "reports/TF_Preview.h"
#include "rubi_import/report/RelatorioInconsistencias.h"
#include "reports/TF_ProcessarContabilizacaoInconsistencia.h"
#include "rubi_import/window/TF_ImportacaoLancamentoContabilRubi.h"
#include "search/TF_PesquisaGlobal.h"
#include "search/TF_PesquisaGlobal2.h"
#include "search/TF_PesquisaGlobal5.h"
#include "search/TF_PesquisaGlobal5Report.h"
#include "shell/TF_AlteraDataLancamento.h"
#include "shell/TF_DiarioLancamentos.h"
#include "shell/TF_Erro.h"
#include "shell/TF_LotesImportacao.h"

#include <functional>
#include <memory>

namespace nubra::test {
namespace {

class AccessibleNames : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        shell::DBSync(host->handle());
    }
};

TEST_F(AccessibleNames, EveryControlOfEveryWindowHasANameOfItsOwnAndKeysThatWork)
{
    const report::Report relatorio =
        rubi::buildInconsistencyReport({{1, QStringLiteral("Conta Débito"), QStringLiteral("Conta 1 não encontrada")},
                                        {2, QStringLiteral("Filial"), QStringLiteral("Filial 9")}});
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> make;
    } windows[] = {
        {"importação", [] { return std::make_unique<rubi::TF_ImportacaoLancamentoContabilRubi>(); }},
        {"diário", [] { return std::make_unique<shell::TF_DiarioLancamentos>(); }},
        {"lotes", [] { return std::make_unique<shell::TF_LotesImportacao>(); }},
        {"alterar data", [] { return std::make_unique<shell::TF_AlteraDataLancamento>(); }},
        {"inconsistências contábeis", [] { return std::make_unique<reports::TF_ProcessarContabilizacaoInconsistencia>(); }},
        {"visualização",
         [&] {
             auto p = std::make_unique<reports::TF_Preview>();
             p->ppViewer1->setReport(&relatorio);
             return p;
         }},
        {"erro", [] { return std::make_unique<shell::TF_Erro>(); }},
        {"pesquisa", [] { return std::make_unique<search::TF_PesquisaGlobal>(); }},
        {"pesquisa 2", [] { return std::make_unique<search::TF_PesquisaGlobal2>(); }},
        {"pesquisa 5", [] { return std::make_unique<search::TF_PesquisaGlobal5>(); }},
        {"pesquisa 5 relatório", [] { return std::make_unique<search::TF_PesquisaGlobal5Report>(); }},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        std::unique_ptr<QWidget> window = w.make();
        // Shown, and read before any queued work of the showing runs (the
        // report search's first search needs a statement set up first).
        window->show();
        const QStringList found = accessibleFaults(*window) + keyboardFaults(*window);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
        window->hide();
    }
}

} // namespace
} // namespace nubra::test
