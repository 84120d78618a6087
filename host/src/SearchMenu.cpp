#include "host/SearchMenu.h"

#include "platform/base/Error.h"
#include "platform/data/DateTime.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <exception>

namespace nubra::host {

namespace {

// The statements the tries hand the dialogs, written as the module's other
// windows write theirs: in the server's SQL, with column titles as aliases.
const char* const kEmpresas = "SELECT e.CODIGO_EMPRESA \"Código\", e.RAZAO_SOCIAL \"Razão social\", e.NOME_FANTASIA \"Nome fantasia\", "
                              "e.CNPJ \"CNPJ\" FROM nubra_fis.empresa e";
const char* const kContas = "SELECT ROWID, c.CONTA \"Conta\", c.CLASSIFICACAO \"Classificação\", c.DESCRICAO \"Descrição\" "
                            "FROM nubra_fis.conta_contabil c WHERE c.codigo_empresa = NUBRA.PKG_NUBRA.Get_Empresa";
const char* const kFiliais = "SELECT 0 SEL, f.CODIGO_EMPRESA_FILIAL \"Código\", f.CODIGO_EMPRESA \"Empresa\", f.CODIGO_FILIAL \"Filial\", "
                             "e.NOME_FANTASIA \"Nome\", e.ATIVO FROM nubra_fis.filial f "
                             "JOIN nubra_fis.empresa e ON e.codigo_empresa = f.codigo_empresa_filial WHERE f.coligada = 0";
const char* const kHistoricos = "SELECT CODIGO_HISTORICO \"Código\", DESCRICAO \"Descrição\" FROM nubra_fis.historico "
                                "WHERE UPPER(DESCRICAO) LIKE :WordSearch ORDER BY CODIGO_HISTORICO";

QString chosenOrNone(const data::Value& v, const QString& label, const QString& none)
{
    return v.isNull() ? none : label + displayValue(v);
}

} // namespace

QString displayValue(const data::Value& value)
{
    switch (value.type()) {
    case data::DataType::Null: return QString();
    case data::DataType::DateTime: return data::displayFromDays(value.toDateTime());
    default: return value.toText();
    }
}

QString empresaStatus(const data::Value& chosen)
{
    return chosenOrNone(chosen, QStringLiteral("Empresa escolhida: "), QStringLiteral("Nenhuma empresa escolhida."));
}

QString contaStatus(const data::Value& chosen)
{
    return chosenOrNone(chosen, QStringLiteral("Conta escolhida: "), QStringLiteral("Nenhuma conta escolhida."));
}

QString filiaisStatus(const std::optional<QStringList>& chosen)
{
    if (!chosen) return QStringLiteral("Nenhuma filial escolhida (pesquisa cancelada).");
    if (chosen->isEmpty()) return QStringLiteral("Nenhuma filial marcada.");
    return QStringLiteral("Filiais escolhidas: ") + chosen->join(QStringLiteral(", "));
}

QString historicoStatus(const data::Value& chosen, const search::PesquisaGlobal& dialog)
{
    if (chosen.isNull()) return QStringLiteral("Nenhum histórico escolhido.");
    return QStringLiteral("Histórico escolhido: ") + displayValue(chosen) + QStringLiteral(" - ") + displayValue(dialog.GetResults(2));
}

QMenu* addSearchMenu(QMainWindow& window, const SearchEntryPoints& e, std::function<void(const QString&)> onError)
{
    // Before "Ajuda", which stays last as in every program.
    QMenu* menu = new QMenu(QStringLiteral("&Pesquisas"), window.menuBar());
    const QList<QAction*> menus = window.menuBar()->actions();
    window.menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.back(), menu);
    QStatusBar* status = window.statusBar();
    // Each try runs its dialog and puts the outcome in the status bar; a
    // failure (the dialog's own errors reach its caller) goes to onError.
    const auto add = [&](const QString& caption, bool available, std::function<QString()> run) {
        QAction* a = menu->addAction(caption);
        a->setEnabled(available);
        QObject::connect(a, &QAction::triggered, &window, [status, run, onError] {
            try {
                status->showMessage(run());
            } catch (const std::exception& ex) {
                status->clearMessage();
                if (onError) onError(QString::fromUtf8(ex.what()));
            }
        });
    };
    add(QStringLiteral("&Empresa por nome..."), e.pesquisaGlobal5 != nullptr, [f = e.pesquisaGlobal5] {
        search::PesquisaGlobal5* d = f();
        if (!d) throw nubra::Error(QStringLiteral("A pesquisa de empresas não está disponível."));
        return empresaStatus(d->Open(QString::fromUtf8(kEmpresas), 1, 2, 3, search::pgWordSearch, QStringLiteral("Razão social")));
    });
    add(QStringLiteral("&Conta contábil..."), e.pesquisaGlobal2 != nullptr, [f = e.pesquisaGlobal2] {
        search::PesquisaGlobal2* d = f();
        if (!d) throw nubra::Error(QStringLiteral("A pesquisa de contas não está disponível."));
        return contaStatus(d->Open(QString::fromUtf8(kContas), 2, 4, 1, search::pgWordSearch));
    });
    add(QStringLiteral("&Filiais para relatório..."), e.pesquisaGlobal5Report != nullptr, [f = e.pesquisaGlobal5Report] {
        search::PesquisaGlobal5Report* d = f();
        if (!d) throw nubra::Error(QStringLiteral("A pesquisa de filiais não está disponível."));
        search::TParametrosPesquisa& p = d->parametrosPesquisa();
        p.Sql = QString::fromUtf8(kFiliais);
        p.ResultField = 1;
        p.DefaultField = 4;
        p.DefaultOperator = 3;
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
        p.utilizaMultiplasSelecao = true;
        return filiaisStatus(d->Open());
    });
    add(QStringLiteral("&Histórico..."), e.pesquisaGlobal != nullptr, [f = e.pesquisaGlobal] {
        search::PesquisaGlobal* d = f();
        if (!d) throw nubra::Error(QStringLiteral("A pesquisa de históricos não está disponível."));
        d->Query().setSql(QString::fromUtf8(kHistoricos));
        d->ResultField() = 1;
        d->WordSearch() = true;
        return historicoStatus(d->Open(), *d);
    });
    return menu;
}

} // namespace nubra::host
