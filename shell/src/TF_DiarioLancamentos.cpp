#include "shell/TF_DiarioLancamentos.h"

#include "CarimboDosLotes.h"
#include "ColunasGrid.h"
#include "VigiaDoRazao.h"
#include "common/U_NUBRA.h"
#include "platform/data/Database.h"
#include "platform/data/DateTime.h"
#include "platform/data/Session.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/SilentAbort.h"

#include <QAction>
#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nubra::shell {

namespace {

QString kAlias() { return QStringLiteral("Data_Base"); }

// The user is told what is wrong, the focus goes there, the reading ends.
[[noreturn]] void recusa(const QString& texto, QWidget* controle, QWidget* janela)
{
    toolkit::messagePresenter().show(texto, toolkit::MessageIcon::Warning, janela);
    controle->setFocus();
    throw toolkit::SilentAbort();
}

QString textoData(const QDate& d) { return toolkit::dateToStr(data::toDays(QDateTime(d, QTime(0, 0)))); }

QLabel* rotulo(const QString& texto, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    l->setBuddy(buddy);
    return l;
}

QLineEdit* campoData(const char* nome, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(10);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12);
    return e;
}

} // namespace

TF_DiarioLancamentos::TF_DiarioLancamentos(QWidget* owner) : TF_Single_Form5(owner), Q_Lancamentos(kAlias()), Q_Itens(kAlias())
{
    setObjectName(QStringLiteral("F_DiarioLancamentos"));
    setWindowTitle(QStringLiteral("Diário de Lançamentos Contábeis"));
    resize(960, 620);
    // The entries are read as the grid scrolls while the items' queries use
    // the same connection: the rows not shown yet stay on the server.
    Q_Lancamentos.setBrowseWithServerCursor(true);

    B_Atualizar = makeToolButton(QStringLiteral("&Atualizar"), QStringLiteral("Ler os lançamentos do filtro (F5)"), ToolBar1);
    B_Atualizar->setObjectName(QStringLiteral("B_Atualizar"));
    B_Atualizar->setFixedSize(80, 26);
    addToolButton(B_Atualizar);
    connect(B_Atualizar, &QToolButton::clicked, this, toolkit::guard([this] { B_AtualizarClick(); }));
    auto* f5 = new QAction(this);
    f5->setShortcut(QKeySequence(Qt::Key_F5));
    f5->setShortcutContext(Qt::WindowShortcut);
    addAction(f5);
    connect(f5, &QAction::triggered, this, toolkit::guard([this] { B_AtualizarClick(); }));

    QWidget* area = clientArea();
    E_Inicio = campoData("E_Inicio", area);
    E_Fim = campoData("E_Fim", area);
    C_Todos = new QCheckBox(QStringLiteral("&Todas as datas"), area);
    C_Todos->setObjectName(QStringLiteral("C_Todos"));
    connect(C_Todos, &QCheckBox::toggled, this, [this](bool todos) {
        E_Inicio->setEnabled(!todos);
        E_Fim->setEnabled(!todos);
    });
    E_Lote = new QLineEdit(area);
    E_Lote->setObjectName(QStringLiteral("E_Lote"));
    E_Lote->setMaxLength(12);
    E_Lote->setFixedWidth(E_Lote->fontMetrics().horizontalAdvance(QStringLiteral("000000000")) + 12);
    E_Lote->setToolTip(QStringLiteral("Somente os lançamentos deste lote de importação; vazio: todos"));

    auto* filtros = new QHBoxLayout;
    filtros->addWidget(rotulo(QStringLiteral("&Início:"), E_Inicio, area));
    filtros->addWidget(E_Inicio);
    filtros->addSpacing(8);
    filtros->addWidget(rotulo(QStringLiteral("&Fim:"), E_Fim, area));
    filtros->addWidget(E_Fim);
    filtros->addSpacing(8);
    filtros->addWidget(C_Todos);
    filtros->addSpacing(16);
    filtros->addWidget(rotulo(QStringLiteral("&Lote:"), E_Lote, area));
    filtros->addWidget(E_Lote);
    filtros->addStretch(1);

    G_Lancamentos = new grid::Grid(area);
    G_Lancamentos->setObjectName(QStringLiteral("G_Lancamentos"));
    G_Lancamentos->view()->setAccessibleName(QStringLiteral("Lançamentos"));
    grid::GridTableView* v = G_Lancamentos->view();
    v->addColumn(coluna(QStringLiteral("DATA"), QStringLiteral("Data"), 78, Formato::Data));
    v->addColumn(coluna(QStringLiteral("CODIGO_HISTORICO"), QStringLiteral("Hist."), 48, Formato::Codigo));
    v->addColumn(coluna(QStringLiteral("HISTORICO"), QStringLiteral("Histórico"), 220));
    v->addColumn(coluna(QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), 120));
    v->addColumn(coluna(QStringLiteral("COMPLEMENTO"), QStringLiteral("Complemento"), 220));
    v->addColumn(coluna(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, Formato::Valor));
    v->addColumn(coluna(QStringLiteral("ID_LOTE"), QStringLiteral("Lote"), 56, Formato::Codigo));
    v->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    v->setRowIndicator(true);
    v->setQuery(&Q_Lancamentos);
    connect(v->selectionModel(), &QItemSelectionModel::currentRowChanged, this, toolkit::guard([this] { G_LancamentosSelecionado(); }));

    G_Itens = new grid::Grid(area);
    G_Itens->setObjectName(QStringLiteral("G_Itens"));
    G_Itens->view()->setAccessibleName(QStringLiteral("Itens do lançamento selecionado"));
    grid::GridTableView* i = G_Itens->view();
    i->addColumn(coluna(QStringLiteral("CONTA"), QStringLiteral("Conta"), 70, Formato::Codigo));
    i->addColumn(coluna(QStringLiteral("DESCRICAO_CONTA"), QStringLiteral("Descrição da conta"), 280));
    i->addColumn(coluna(QStringLiteral("CODIGO_FILIAL"), QStringLiteral("Filial"), 56, Formato::Codigo));
    i->addColumn(coluna(QStringLiteral("CODIGO_OBJETO_CUSTO"), QStringLiteral("Objeto de custo"), 110, Formato::Codigo));
    grid::GridColumn dc = coluna(QStringLiteral("TIPO"), QStringLiteral("D/C"), 70);
    dc.displayText = [](const data::Value& t) {
        return t.toText() == u"D" ? QStringLiteral("Débito") : t.toText() == u"C" ? QStringLiteral("Crédito") : t.toText();
    };
    i->addColumn(dc);
    i->addColumn(coluna(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110, Formato::Valor));
    i->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    i->setRowIndicator(true);
    i->setQuery(&Q_Itens);

    L_TotalLancamentos = new QLabel(area);
    L_TotalLancamentos->setObjectName(QStringLiteral("L_TotalLancamentos"));
    L_TotalSelecionado = new QLabel(area);
    L_TotalSelecionado->setObjectName(QStringLiteral("L_TotalSelecionado"));
    L_TotalSelecionado->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel* l : {L_TotalLancamentos, L_TotalSelecionado}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
    }
    auto* totais = new QHBoxLayout;
    totais->addWidget(L_TotalLancamentos);
    totais->addStretch(1);
    totais->addWidget(L_TotalSelecionado);

    auto* layout = new QVBoxLayout(area);
    layout->addLayout(filtros);
    layout->addWidget(rotulo(QStringLiteral("Lança&mentos"), v, area));
    layout->addWidget(G_Lancamentos, 3);
    layout->addWidget(rotulo(QStringLiteral("It&ens do lançamento selecionado"), i, area));
    layout->addWidget(G_Itens, 2);
    layout->addLayout(totais);

    // Another program's import or undo shows by itself while the filter
    // stands as it was read; the selected entry stays selected.
    vigia_ = new VigiaDoRazao(this, [this] { ReleAposMudanca(); });

    setTabOrder(E_Inicio, E_Fim);
    setTabOrder(E_Fim, C_Todos);
    setTabOrder(C_Todos, E_Lote);
    setTabOrder(E_Lote, v);
    setTabOrder(v, i);
    FormCreate();
}

TF_DiarioLancamentos::~TF_DiarioLancamentos()
{
    // The grids go with the window's children, after these members: let
    // them go first so no view reads a query on its way out.
    G_Lancamentos->view()->setQuery(nullptr);
    G_Itens->view()->setQuery(nullptr);
}

grid::GridTableView* TF_DiarioLancamentos::lancamentos() const { return G_Lancamentos->view(); }

void TF_DiarioLancamentos::PeriodoDoMes()
{
    const QDate hoje = data::fromDays(common::GetDataServidor()).date();
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    E_Inicio->setText(textoData(primeiro));
    E_Fim->setText(textoData(primeiro.addMonths(1).addDays(-1)));
    C_Todos->setChecked(false);
}

void TF_DiarioLancamentos::PeriodoDosUltimosLancamentos()
{
    data::Query q(kAlias());
    prepareUltimaData(q, common::GetEmpresaAtual());
    q.open();
    const data::Field ultima = q.fieldByName(QStringLiteral("DATA"));
    if (ultima.isNull()) {
        PeriodoDoMes();
        return;
    }
    const QDate dia = data::fromDays(ultima.asDateTime()).date();
    const QDate primeiro(dia.year(), dia.month(), 1);
    E_Inicio->setText(textoData(primeiro));
    E_Fim->setText(textoData(primeiro.addMonths(1).addDays(-1)));
    C_Todos->setChecked(false);
}

void TF_DiarioLancamentos::FiltraLote(qint64 lote)
{
    C_Todos->setChecked(true);
    E_Lote->setText(QString::number(lote));
}

DiarioFiltro TF_DiarioLancamentos::filtroDigitado()
{
    DiarioFiltro f;
    f.empresa = common::GetEmpresaAtual();
    if (!C_Todos->isChecked()) {
        f.inicio = toolkit::strToDate(E_Inicio->text().trimmed());
        if (!f.inicio) recusa(QStringLiteral("Data inicial inválida."), E_Inicio, this);
        f.fim = toolkit::strToDate(E_Fim->text().trimmed());
        if (!f.fim) recusa(QStringLiteral("Data final inválida."), E_Fim, this);
        if (*f.fim < *f.inicio) recusa(QStringLiteral("A data final é anterior à inicial."), E_Fim, this);
    }
    const QString lote = E_Lote->text().trimmed();
    if (!lote.isEmpty()) {
        const std::optional<qint32> n = toolkit::strToInt(lote);
        if (!n || *n <= 0) recusa(QStringLiteral("Lote inválido."), E_Lote, this);
        f.lote = *n;
    }
    return f;
}

QStringList TF_DiarioLancamentos::textosDoFiltro() const
{
    return {E_Inicio->text().trimmed(), E_Fim->text().trimmed(), C_Todos->isChecked() ? QStringLiteral("1") : QString(),
            E_Lote->text().trimmed()};
}

bool TF_DiarioLancamentos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == focusWidget() &&
        (watched == E_Inicio || watched == E_Fim || watched == E_Lote || watched == C_Todos)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && textosDoFiltro() != lidos_) {
            bool lido = false;
            toolkit::guarded([&] {
                B_AtualizarClick();
                lido = true;
            });
            // A wrong field was told and has the focus: it stays there.
            if (!lido) return true;
        }
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

void TF_DiarioLancamentos::B_AtualizarClick()
{
    const QStringList textos = textosDoFiltro();
    const DiarioFiltro f = filtroDigitado();
    selecionado_ = -1;
    Q_Itens.close();
    L_TotalSelecionado->clear();
    // The old result lets go of the ledger first: on the embedded ledger a
    // statement still reading holds the connection's snapshot, and whatever
    // ran beside it would read the ledger as it was then.
    Q_Lancamentos.close();
    prepareLancamentos(Q_Lancamentos, f);
    {
        // The rows and the totals from the server's count and sum (not from
        // reading the rows), in one snapshot: another program's commit in
        // between cannot make them disagree.
        const data::ReadTransaction leitura(data::Session::defaultSession().database(kAlias()));
        Q_Lancamentos.open();
        data::Query t(kAlias());
        prepareTotais(t, f);
        t.open();
        const qint64 n = t.fieldByName(QStringLiteral("N")).asInteger();
        L_TotalLancamentos->setText(QStringLiteral("Lançamentos: %1    Valor: %2")
                                        .arg(textoInteiro(n), textoValor(t.fieldByName(QStringLiteral("VALOR")).asFloat())));
        vigia_->marca(carimboDosLotes(kAlias(), f.empresa));
    }
    filtro_ = f;
    lidos_ = textos;
    // The first entry is the selected one (the view's own handling of the
    // new result may have let its current row go).
    grid::GridTableView* v = lancamentos();
    if (!v->currentIndex().isValid() && v->model()->rowCount() > 0) v->setCurrentIndex(v->model()->index(0, 0));
    G_LancamentosSelecionado();
}

void TF_DiarioLancamentos::ReleAposMudanca()
{
    // A filter typed and not read yet is the user's: nothing is read under it.
    if (textosDoFiltro() != lidos_) return;
    grid::GridTableView* v = lancamentos();
    const qint64 antes = selecionado_;
    const int coluna = std::max(0, v->currentIndex().column());
    B_AtualizarClick();
    if (antes < 0) return;
    // The entry selected before, if it is among the rows read so far.
    const int campo = Q_Lancamentos.fieldIndex(QStringLiteral("ID_LANCAMENTO_CONTABIL"));
    for (int r = 0; r < Q_Lancamentos.fetchedCount() && campo >= 0; ++r)
        if (Q_Lancamentos.valueAt(r, campo).toInteger() == antes) {
            v->setCurrentIndex(v->model()->index(r, coluna));
            break;
        }
}

void TF_DiarioLancamentos::G_LancamentosSelecionado()
{
    const int row = lancamentos()->currentIndex().row();
    const int campo = Q_Lancamentos.active() ? Q_Lancamentos.fieldIndex(QStringLiteral("ID_LANCAMENTO_CONTABIL")) : -1;
    const qint64 id = row >= 0 && campo >= 0 ? Q_Lancamentos.valueAt(row, campo).toInteger() : -1;
    if (id == selecionado_) return;
    selecionado_ = id;
    if (id < 0) {
        Q_Itens.close();
        L_TotalSelecionado->clear();
        return;
    }
    Q_Itens.close();
    prepareItens(Q_Itens, id);
    // The items and their debits and credits in one snapshot, as the entries.
    const data::ReadTransaction leitura(data::Session::defaultSession().database(kAlias()));
    Q_Itens.open();
    data::Query t(kAlias());
    prepareTotaisItens(t, id);
    t.open();
    L_TotalSelecionado->setText(QStringLiteral("Lançamento selecionado:  Débito %1    Crédito %2")
                                    .arg(textoValor(t.fieldByName(QStringLiteral("DEBITO")).asFloat()),
                                         textoValor(t.fieldByName(QStringLiteral("CREDITO")).asFloat())));
}

} // namespace nubra::shell
