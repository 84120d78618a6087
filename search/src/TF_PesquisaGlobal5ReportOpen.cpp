// The report filter dialog's work: Open with its guard, the statement, the
// search with the active-flag restriction, the ticks and the chosen values.

#include "search/TF_PesquisaGlobal5Report.h"

#include "AutoAccept.h"
#include "search/SearchLook.h"
#include "SearchPanel.h"
#include "platform/base/Error.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/MessagePresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <stdexcept>

namespace nubra::search {

namespace {

const QString kSel = QStringLiteral("SEL");
const QString kAtivo = QStringLiteral("ATIVO");

int positionOrNone(int oneBased, int count) { return oneBased >= 1 && oneBased <= count ? oneBased - 1 : -1; }

} // namespace

void TF_PesquisaGlobal5Report::FormCreate() { LimparParametros(); }

void TF_PesquisaGlobal5Report::LimparParametros() { parametrosPesquisa_ = TParametrosPesquisa{}; }

std::optional<QStringList> TF_PesquisaGlobal5Report::Open()
{
    std::optional<QStringList> result;
    try {
        prepareGrid();
        if (exec() == QDialog::Accepted) {
            result.emplace();
            chosenValues(*result);
            LimparParametros();
        }
        Query.close();
    } catch (...) {
        // The report windows expect no error from here: whatever failed (the
        // statement, too many columns, a null to return), the parameters are
        // reset and the call returns no list if it was not accepted yet, or
        // the values taken before the failure.
        LimparParametros();
        Query.close();
    }
    return result;
}

// Open, steps 1 to 14: the statement run once and the grid made ready for it.
void TF_PesquisaGlobal5Report::prepareGrid()
{
    TParametrosPesquisa& p = parametrosPesquisa_;
    const bool multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(multi);
    grdColunSelecionado->visible = multi;
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(kAtivo)) p.nomeCampoAtivo = kAtivo;
    pnlAtivo->setVisible(!p.nomeCampoAtivo.isEmpty());
    if (ativoShown()) bindSlot(kSlots - 1, p.nomeCampoAtivo);

    MontarConsulta();

    B_Localiza->show();
    Panel1->show();
    Pesquisar1->setEnabled(true);

    QStringList names;
    for (int i = 0; i < Query.fieldCount(); ++i) names << Query.fieldName(i);
    ComboBox1->clear();
    ComboBox1->addItems(names);
    int ativoEntry = -1;
    int selEntry = -1;
    for (int i = 0; i < int(names.size()); ++i) {
        const QString upper = names[i].toUpper();
        if (upper == p.nomeCampoAtivo) ativoEntry = i;
        if (multi) {
            if (upper == kSel) selEntry = i;
            bindSlot(i, names[i]);
        } else {
            bindSlot(i + 1, names[i]);
        }
    }
    if (ativoEntry >= 0) ComboBox1->removeItem(ativoEntry);

    // Slots 1 to n - 1 show the statement's columns; the active flag, last,
    // falls among the hidden ones.
    const int n = ComboBox1->count() + (multi ? 0 : 1);
    for (int k = 1; k < kSlots - 1; ++k) columnSlots[size_t(k)]->visible = k < n;
    if (multi) grdColunSelecionado->caption.clear();
    cxGrid1DBTableView1->updateColumns();
    cxGrid1DBTableView1->setColumnSizing(ComboBox1->count() <= 3 ? grid::GridTableView::ColumnSizing::Stretch
                                                                 : grid::GridTableView::ColumnSizing::FitToContent);

    if (selEntry >= 0) ComboBox1->removeItem(ativoEntry >= 0 && ativoEntry < selEntry ? selEntry - 1 : selEntry);
    ComboBox1->setCurrentIndex(positionOrNone(p.DefaultField, ComboBox1->count()));
    ComboBox2->setCurrentIndex(positionOrNone(p.DefaultOperator, ComboBox2->count()));
    Tag = 1;
}

void TF_PesquisaGlobal5Report::bindSlot(int slot, const QString& fieldName)
{
    if (slot < 0 || slot >= kSlots) throw std::out_of_range("a coluna da consulta não cabe na grade");
    columnSlots[size_t(slot)]->fieldName = fieldName;
    columnSlots[size_t(slot)]->caption = fieldName;
}

void TF_PesquisaGlobal5Report::MontarConsulta()
{
    Query.close();
    Query.setSql(QStringList{QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa_.Sql, QStringLiteral(") T "),
                             QString::fromUtf16(kWhereMarker), QString::fromUtf16(kOrderMarker)});
    Query.open();
}

// Open, step 16: the accepted row's value, or every ticked row's in the rows' order.
void TF_PesquisaGlobal5Report::chosenValues(QStringList& list)
{
    const TParametrosPesquisa& p = parametrosPesquisa_;
    const bool multi = p.utilizaMultiplasSelecao;
    // SEL is the statement's column 0 in multi-select mode, so ResultField counts past it.
    const int column = multi ? p.ResultField : p.ResultField - 1;
    const auto text = [&] {
        const data::Field f = Query.field(column);
        if (f.isNull()) throw nubra::Error(QStringLiteral("a coluna devolvida está nula"));
        return f.asString();
    };
    if (!multi) {
        list << text();
        return;
    }
    Query.first();
    Query.next();
    const bool oneRow = Query.eof();
    Query.first();
    if (oneRow) {
        // The one row of a result is the choice, ticked or not.
        if (!Query.isEmpty()) list << text();
        return;
    }
    for (; !Query.eof(); Query.next())
        if (Query.fieldByName(kSel).asString() == u"1") list << text();
}

void TF_PesquisaGlobal5Report::FormShow()
{
    if (Tag == 1) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        cxGrid1->setFocus();
    }
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    B_LocalizaClick();
}

void TF_PesquisaGlobal5Report::FormCloseQuery(int result, bool& CanClose)
{
    if (result != QDialog::Accepted) LimparParametros();
    CanClose = true;
}

void TF_PesquisaGlobal5Report::B_OKClick() { done(QDialog::Accepted); }

void TF_PesquisaGlobal5Report::B_CancelaClick() { done(QDialog::Rejected); }

void TF_PesquisaGlobal5Report::B_LocalizaClick()
{
    const TParametrosPesquisa& p = parametrosPesquisa_;
    if (ativoShown() && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        toolkit::messagePresenter().show(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
                                         toolkit::MessageIcon::Information, this);
        return;
    }
    MontarConsulta(); // every tick is gone with the rows read before
    {
        WaitCursor wait;
        applyCondition(Query, ComboBox1->currentText(), ComboBox2->currentText(), Word_Search->text(), caseMode());
        if (ativoShown()) {
            // Below the order marker: the markers are comments, so this continues the
            // condition. The name is the caller's, as trusted as its statement.
            const bool ativos = chkAtivos->isChecked();
            const bool inativos = chkInativos->isChecked();
            Query.addSql(ativos && inativos
                             ? QString()
                             : QStringLiteral(" AND ") + p.nomeCampoAtivo + (ativos ? QStringLiteral(" = 1 ") : QStringLiteral(" = 0 ")));
        }
        Query.close();
        Query.open();
    }
    aceitarLinhaUnica(Query, [this] { B_OKClick(); });
}

void TF_PesquisaGlobal5Report::Word_SearchChange() { B_Localiza->setEnabled(!Word_Search->text().isEmpty()); }

bool TF_PesquisaGlobal5Report::Word_SearchKeyDown(QKeyEvent* event)
{
    // Enter is the shortcut of the box's own menu entry, which takes it first.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    Localizar1->trigger();
    return true;
}

void TF_PesquisaGlobal5Report::Localizar1Click()
{
    searchThenFocus([this] { B_LocalizaClick(); }, cxGrid1);
}

void TF_PesquisaGlobal5Report::chkAtivosClick() { B_LocalizaClick(); }

void TF_PesquisaGlobal5Report::chkInativosClick() { B_LocalizaClick(); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick()
{
    if (Query.isEmpty()) return;
    if (parametrosPesquisa_.utilizaMultiplasSelecao) {
        Query.setFieldValue(kSel, data::Value::integer(1));
        cxGrid1DBTableView1->gridModel()->valuesChanged();
    }
    B_OKClick();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick() { tickEveryRow(Tick::All); }

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick() { tickEveryRow(Tick::None); }

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick() { tickEveryRow(Tick::Invert); }

// Every row of the result, not only those shown: the walk reads the rest.
void TF_PesquisaGlobal5Report::tickEveryRow(Tick tick)
{
    if (Query.isEmpty()) return;
    const int remembered = Query.recNo();
    const int total = Query.recordCount();
    for (int row = 0; row < total; ++row) {
        Query.moveTo(row);
        qint64 value = 1;
        if (tick == Tick::None) value = 0;
        if (tick == Tick::Invert) value = Query.fieldByName(kSel).asInteger() != 0 ? 0 : 1;
        Query.setFieldValue(kSel, data::Value::integer(value));
    }
    if (remembered >= 0) Query.moveTo(remembered);
    cxGrid1DBTableView1->gridModel()->valuesChanged();
}

QColor TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int row) const
{
    if (!ativoShown()) return Qt::black;
    const int field = cxGrid1DBTableView1->gridModel()->fieldIndex(kSlots - 1);
    const QString flag = field < 0 ? QString() : Query.valueAt(row, field).toText();
    return flag == u"1" ? QColor(Qt::black) : QColor(Qt::red);
}

CaseMode TF_PesquisaGlobal5Report::caseMode() const { return caseModeOf(RadioMinuscula, RadioIdentico); }

bool TF_PesquisaGlobal5Report::ativoShown() const { return !pnlAtivo->isHidden(); }

} // namespace nubra::search
