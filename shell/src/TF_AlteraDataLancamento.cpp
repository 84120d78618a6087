#include "shell/TF_AlteraDataLancamento.h"

#include "common/SqlText.h"
#include "common/U_NUBRA.h"
#include "platform/data/Query.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/Guard.h"
#include "platform/toolkit/MessagePresenter.h"
#include "platform/toolkit/SilentAbort.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace nubra::shell {

namespace {
QString kAlias() { return QStringLiteral("Data_Base"); }
enum Column { ColId, ColData, ColDocumento, ColHistorico, ColValor, ColCount };
} // namespace

TF_AlteraDataLancamento::TF_AlteraDataLancamento(QWidget* owner) : TF_Single_Form5(owner)
{
    setObjectName(QStringLiteral("F_AlteraDataLancamento"));
    setWindowTitle(QStringLiteral("Lançamentos Contábeis"));
    resize(640, 400);

    B_Gravar = makeToolButton(QStringLiteral("&Gravar"), QStringLiteral("Gravar a nova data do lançamento"), ToolBar1);
    B_Gravar->setObjectName(QStringLiteral("B_Gravar"));
    addToolButton(B_Gravar);
    connect(B_Gravar, &QToolButton::clicked, this, toolkit::guard([this] { B_GravarClick(); }));

    G_Lancamentos = new QTableWidget(0, ColCount, clientArea());
    G_Lancamentos->setAccessibleName(QStringLiteral("Lançamentos"));
    G_Lancamentos->setObjectName(QStringLiteral("G_Lancamentos"));
    G_Lancamentos->setHorizontalHeaderLabels({QStringLiteral("Lançamento"), QStringLiteral("Data"), QStringLiteral("Documento"),
                                              QStringLiteral("Histórico"), QStringLiteral("Valor")});
    G_Lancamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    G_Lancamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    G_Lancamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    G_Lancamentos->setTabKeyNavigation(false); // Tab goes on to the date
    G_Lancamentos->verticalHeader()->hide();
    G_Lancamentos->horizontalHeader()->setSectionResizeMode(ColHistorico, QHeaderView::Stretch);
    connect(G_Lancamentos, &QTableWidget::itemSelectionChanged, this, toolkit::guard([this] { G_LancamentosSelecionado(); }));

    auto* rotulo = new QLabel(QStringLiteral("Nova &data:"), clientArea());
    E_Data = new QLineEdit(clientArea());
    E_Data->setObjectName(QStringLiteral("E_Data"));
    E_Data->setMaxLength(10);
    E_Data->setFixedWidth(90);
    rotulo->setBuddy(E_Data);

    auto* linha = new QHBoxLayout;
    linha->addWidget(rotulo);
    linha->addWidget(E_Data);
    linha->addStretch(1);
    auto* layout = new QVBoxLayout(clientArea());
    layout->addWidget(G_Lancamentos, 1);
    layout->addLayout(linha);

    FormCreate();
}

void TF_AlteraDataLancamento::CarregaLancamentos()
{
    data::Query q(kAlias());
    q.setSql(common::sqlText(u"SELECT L.ID_LANCAMENTO_CONTABIL, L.DATA, L.DOCUMENTO, H.DESCRICAO HISTORICO, L.VALOR "
                             u"FROM NUBRA_FIS.LANCAMENTO_CONTABIL L, NUBRA_FIS.HISTORICO H "
                             u"WHERE H.ID_HISTORICO = L.ID_HISTORICO AND L.CODIGO_EMPRESA = :empresa "
                             u"ORDER BY L.DATA DESC, L.ID_LANCAMENTO_CONTABIL DESC"));
    q.paramByName(QStringLiteral("empresa")).setAsInteger(common::GetEmpresaAtual());
    q.open();
    G_Lancamentos->setRowCount(0);
    for (; !q.eof(); q.next()) {
        const int row = G_Lancamentos->rowCount();
        G_Lancamentos->insertRow(row);
        auto cell = [&](int col, const QString& text, Qt::Alignment align = Qt::AlignLeft) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(align | Qt::AlignVCenter);
            G_Lancamentos->setItem(row, col, item);
        };
        cell(ColId, q.field(0).asString(), Qt::AlignRight);
        cell(ColData, toolkit::dateToStr(q.field(1).asDateTime()));
        cell(ColDocumento, q.field(2).asString());
        cell(ColHistorico, q.field(3).asString());
        cell(ColValor, toolkit::formatFixed(q.field(4).asFloat(), 2, true), Qt::AlignRight);
    }
    G_Lancamentos->resizeColumnToContents(ColId);
    G_Lancamentos->resizeColumnToContents(ColData);
    G_Lancamentos->resizeColumnToContents(ColDocumento);
    if (G_Lancamentos->rowCount() > 0) G_Lancamentos->selectRow(0);
}

void TF_AlteraDataLancamento::G_LancamentosSelecionado()
{
    const int row = G_Lancamentos->currentRow();
    if (row >= 0) E_Data->setText(G_Lancamentos->item(row, ColData)->text());
}

void TF_AlteraDataLancamento::B_GravarClick()
{
    const int row = G_Lancamentos->currentRow();
    if (row < 0) {
        toolkit::messagePresenter().show(QStringLiteral("Selecione um lançamento."), toolkit::MessageIcon::Warning, this);
        G_Lancamentos->setFocus();
        throw toolkit::SilentAbort();
    }
    const std::optional<double> data = toolkit::strToDate(E_Data->text().trimmed());
    if (!data) {
        toolkit::messagePresenter().show(QStringLiteral("Data inválida."), toolkit::MessageIcon::Warning, this);
        E_Data->setFocus();
        throw toolkit::SilentAbort();
    }
    // The server's accounting check may refuse the date (a closed period):
    // the refusal leaves this handler for the application-wide handler.
    data::Query q(kAlias());
    q.setSql(common::sqlText(u"UPDATE NUBRA_FIS.LANCAMENTO_CONTABIL SET DATA = :data WHERE ID_LANCAMENTO_CONTABIL = :id"));
    q.paramByName(QStringLiteral("data")).setAsDateTime(*data);
    q.paramByName(QStringLiteral("id")).setAsFloat(G_Lancamentos->item(row, ColId)->text().toDouble());
    q.execSQL();
    const QString id = G_Lancamentos->item(row, ColId)->text();
    CarregaLancamentos();
    for (int r = 0; r < G_Lancamentos->rowCount(); ++r)
        if (G_Lancamentos->item(r, ColId)->text() == id) G_Lancamentos->selectRow(r);
}

} // namespace nubra::shell
