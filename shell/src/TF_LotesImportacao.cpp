#include "shell/TF_LotesImportacao.h"

#include "CarimboDosLotes.h"
#include "ColunasGrid.h"
#include "VigiaDoRazao.h"
#include "shell/TF_DiarioLancamentos.h"
#include "common/LotesImportacao.h"
#include "common/SqlText.h"
#include "common/U_NUBRA.h"
#include "common/UsuarioSistema.h"
#include "platform/data/Database.h"
#include "platform/data/Session.h"
#include "platform/data/Value.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/SilentAbort.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace nubra::shell {

namespace {

QString kAlias() { return QStringLiteral("Data_Base"); }

} // namespace

TF_LotesImportacao::TF_LotesImportacao(QWidget* owner) : TF_Single_Form5(owner), Q_Lotes(kAlias())
{
    setObjectName(QStringLiteral("F_LotesImportacao"));
    setWindowTitle(QStringLiteral("Lotes de Importação"));
    resize(1040, 420);

    B_VerLancamentos = makeToolButton(QStringLiteral("&Ver lançamentos"), QStringLiteral("Os lançamentos do lote no diário"), ToolBar1);
    B_VerLancamentos->setObjectName(QStringLiteral("B_VerLancamentos"));
    B_VerLancamentos->setFixedSize(B_VerLancamentos->fontMetrics().horizontalAdvance(B_VerLancamentos->text()) + 24, 26);
    addToolButton(B_VerLancamentos);
    connect(B_VerLancamentos, &QToolButton::clicked, this, toolkit::guard([this] { B_VerLancamentosClick(); }));
    B_Desfazer = makeToolButton(QStringLiteral("&Desfazer"), QStringLiteral("Excluir os lançamentos do lote"), ToolBar1);
    B_Desfazer->setObjectName(QStringLiteral("B_Desfazer"));
    B_Desfazer->setFixedSize(80, 26);
    addToolButton(B_Desfazer);
    connect(B_Desfazer, &QToolButton::clicked, this, toolkit::guard([this] { B_DesfazerClick(); }));

    B_Atualizar = makeToolButton(QStringLiteral("&Atualizar"), QStringLiteral("Ler os lotes outra vez (F5)"), ToolBar1);
    B_Atualizar->setObjectName(QStringLiteral("B_Atualizar"));
    B_Atualizar->setFixedSize(80, 26);
    addToolButton(B_Atualizar);
    connect(B_Atualizar, &QToolButton::clicked, this, toolkit::guard([this] { CarregaLotes(loteSelecionado()); }));
    auto* f5 = new QAction(this);
    f5->setShortcut(QKeySequence(Qt::Key_F5));
    f5->setShortcutContext(Qt::WindowShortcut);
    addAction(f5);
    connect(f5, &QAction::triggered, B_Atualizar, &QToolButton::click);

    // Another program's import or undo shows by itself, the selection kept.
    vigia_ = new VigiaDoRazao(this, [this] { CarregaLotes(loteSelecionado()); });

    G_Lotes = new grid::Grid(clientArea());
    G_Lotes->setObjectName(QStringLiteral("G_Lotes"));
    G_Lotes->view()->setAccessibleName(QStringLiteral("Lotes de importação"));
    grid::GridTableView* v = G_Lotes->view();
    v->addColumn(coluna(QStringLiteral("ID_LOTE"), QStringLiteral("Lote"), 50, Formato::Codigo));
    v->addColumn(coluna(QStringLiteral("DATA_HORA"), QStringLiteral("Data"), 112, Formato::DataHora));
    v->addColumn(coluna(QStringLiteral("USUARIO"), QStringLiteral("Usuário"), 90));
    grid::GridColumn arquivo = coluna(QStringLiteral("ARQUIVO"), QStringLiteral("Arquivo"), 200);
    arquivo.displayText = [](const data::Value& v) { return QFileInfo(v.toText()).fileName(); };
    arquivo.toolTip = [](const data::Value& v) { return QDir::toNativeSeparators(v.toText()); };
    v->addColumn(arquivo);
    v->addColumn(coluna(QStringLiteral("LINHAS"), QStringLiteral("Linhas"), 64, Formato::Quantidade));
    v->addColumn(coluna(QStringLiteral("LANCAMENTOS"), QStringLiteral("Lançamentos"), 86, Formato::Quantidade));
    v->addColumn(coluna(QStringLiteral("ITENS"), QStringLiteral("Itens"), 64, Formato::Quantidade));
    v->addColumn(coluna(QStringLiteral("TOTAL_DEBITO"), QStringLiteral("Débitos"), 110, Formato::Valor));
    v->addColumn(coluna(QStringLiteral("TOTAL_CREDITO"), QStringLiteral("Créditos"), 110, Formato::Valor));
    grid::GridColumn situacao = coluna(QStringLiteral("SITUACAO"), QStringLiteral("Situação"), 80);
    situacao.displayText = [](const data::Value& v) { return v.toText() == u"D" ? QStringLiteral("Desfeito") : QStringLiteral("Ativo"); };
    v->addColumn(situacao);
    v->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    v->setRowIndicator(true);
    v->setQuery(&Q_Lotes);
    connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this, toolkit::guard([this] { G_LotesSelecionado(); }));
    connect(v, &QAbstractItemView::doubleClicked, this, toolkit::guard([this] { B_VerLancamentosClick(); }));

    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(G_Lotes);
    FormCreate();
}

TF_LotesImportacao::~TF_LotesImportacao() { G_Lotes->view()->setQuery(nullptr); }

QString TF_LotesImportacao::campoSelecionado(const char* campo) const
{
    const int row = G_Lotes->view()->currentIndex().row();
    const int field = Q_Lotes.active() ? Q_Lotes.fieldIndex(QString::fromLatin1(campo)) : -1;
    return row >= 0 && field >= 0 ? Q_Lotes.valueAt(row, field).toText() : QString();
}

qint64 TF_LotesImportacao::loteSelecionado() const { return campoSelecionado("ID_LOTE").toLongLong(); }

void TF_LotesImportacao::G_LotesSelecionado()
{
    const bool algum = loteSelecionado() > 0;
    B_VerLancamentos->setEnabled(algum);
    // An undone batch has nothing left to undo.
    B_Desfazer->setEnabled(algum && campoSelecionado("SITUACAO") != u"D");
}

void TF_LotesImportacao::CarregaLotes(qint64 idLote)
{
    const qint64 empresa = common::GetEmpresaAtual();
    Q_Lotes.setSql(common::sqlText(QString::fromUtf8(common::kSqlLotes)));
    Q_Lotes.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsInteger(empresa);
    {
        // The stamp of the rows shown, read with them.
        const data::ReadTransaction leitura(data::Session::defaultSession().database(kAlias()));
        Q_Lotes.open();
        vigia_->marca(carimboDosLotes(kAlias(), empresa));
    }
    grid::GridTableView* v = G_Lotes->view();
    int row = 0;
    // Batches are few beside entries: they are read whole, so no statement
    // left reading holds the embedded ledger's snapshot, and the one asked
    // for is looked for among them.
    const int total = v->gridModel()->totalRowCount();
    if (idLote > 0) {
        const int field = Q_Lotes.fieldIndex(QStringLiteral("ID_LOTE"));
        for (int r = 0; r < total; ++r)
            if (Q_Lotes.valueAt(r, field).toInteger() == idLote) row = r;
    }
    if (v->model()->rowCount() > 0) v->setCurrentIndex(v->model()->index(row, 0));
    G_LotesSelecionado();
}

void TF_LotesImportacao::ConfereRazao() { vigia_->confere(); }

qint64 TF_LotesImportacao::exigeLote()
{
    const qint64 id = loteSelecionado();
    if (id > 0) return id;
    toolkit::messagePresenter().show(QStringLiteral("Selecione um lote."), toolkit::MessageIcon::Warning, this);
    G_Lotes->view()->setFocus();
    throw toolkit::SilentAbort();
}

void TF_LotesImportacao::B_VerLancamentosClick()
{
    const qint64 id = exigeLote();
    const std::unique_ptr<TF_DiarioLancamentos> diario(new TF_DiarioLancamentos(this));
    diario->FiltraLote(id);
    diario->B_AtualizarClick();
    diario->setWindowModality(Qt::ApplicationModal);
    diario->exec();
}

void TF_LotesImportacao::B_DesfazerClick()
{
    const qint64 id = exigeLote();
    const qint64 lancamentos = campoSelecionado("LANCAMENTOS").toLongLong();
    const qint64 itens = campoSelecionado("ITENS").toLongLong();
    const QString pergunta = QStringLiteral("Desfazer o lote %1 (arquivo %2, %3 %4 e %5 %6)?\n\n"
                                            "Os lançamentos e os itens que ele importou serão excluídos do razão; "
                                            "o lote fica registrado como desfeito.")
                                 .arg(QString::number(id), QFileInfo(campoSelecionado("ARQUIVO")).fileName(), textoInteiro(lancamentos),
                                      lancamentos == 1 ? QStringLiteral("lançamento") : QStringLiteral("lançamentos"), textoInteiro(itens),
                                      itens == 1 ? QStringLiteral("item") : QStringLiteral("itens"));
    if (!toolkit::askYesNo(pergunta, this)) return;
    // The list's result is let go before the undo's transaction writes the
    // rows it reads, and read again either way. A refusal (a closed period,
    // a batch undone meanwhile) travels on; nothing was removed.
    Q_Lotes.close();
    common::LoteDesfeito feito;
    try {
        feito = common::desfazerLote(kAlias(), id, common::usuarioDoSistema());
    } catch (...) {
        CarregaLotes(id);
        throw;
    }
    CarregaLotes(id);
    toolkit::messagePresenter().show(common::mensagemLoteDesfeito(feito, textoInteiro), toolkit::MessageIcon::Information, this);
}

} // namespace nubra::shell
