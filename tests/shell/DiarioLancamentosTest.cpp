// The journal window: the current company's entries of a period or of a
// batch, in date order, the selected entry's items, the totals of both, and
// a ledger far larger than a screen opened without reading it whole.

#include "ShellFixture.h"

#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"
#include "platform/data/testing/RowsRead.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/grid/QueryTableModel.h"
#include "platform/toolkit/FormatSettings.h"
#include "shell/TF_DiarioLancamentos.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>

namespace nubra::test {
namespace {

double dia(int y, int m, int d, int h = 0, int min = 0) { return data::toDays(QDateTime(QDate(y, m, d), QTime(h, min))); }

// The texts of a grid's rows read so far, one list per row.
QList<QStringList> linhas(grid::Grid* g)
{
    QList<QStringList> rows;
    g->view()->gridModel()->totalRowCount();
    const QAbstractItemModel* m = g->view()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c) row << m->index(r, c).data().toString();
        rows << row;
    }
    return rows;
}

// The entries' numbers in the grid, in its order.
QList<qint64> ids(shell::TF_DiarioLancamentos& w)
{
    QList<qint64> out;
    w.G_Lancamentos->view()->gridModel()->totalRowCount();
    const int field = w.Q_Lancamentos.fieldIndex(QStringLiteral("ID_LANCAMENTO_CONTABIL"));
    for (int r = 0; r < w.G_Lancamentos->view()->model()->rowCount(); ++r) out << w.Q_Lancamentos.valueAt(r, field).toInteger();
    return out;
}
void filtra(shell::TF_DiarioLancamentos& w, const QString& inicio, const QString& fim, bool todos, const QString& lote)
{
    w.E_Inicio->setText(inicio);
    w.E_Fim->setText(fim);
    w.C_Todos->setChecked(todos);
    w.E_Lote->setText(lote);
    w.B_Atualizar->click();
}

// An item of an entry, written on the host's connection.
void item(int id, int lancamento, int conta, int filial, int objeto, const char* tipo, double valor)
{
    data::Query q(QStringLiteral("Host"));
    q.setSql(QStringLiteral("INSERT INTO nubra_fis.item_lancamento_contabil (id_item_lancamento, id_lancamento_contabil, "
                            "codigo_conta_contabil, id_filial, codigo_objeto_custo, tipo, valor) "
                            "VALUES (:id, :l, :c, :f, :o, :t, :v)"));
    q.paramByName(QStringLiteral("id")).setAsInteger(id);
    q.paramByName(QStringLiteral("l")).setAsInteger(lancamento);
    q.paramByName(QStringLiteral("c")).setAsInteger(conta);
    if (filial)
        q.paramByName(QStringLiteral("f")).setAsInteger(filial);
    else
        q.paramByName(QStringLiteral("f")).setNull(data::DataType::Integer);
    if (objeto)
        q.paramByName(QStringLiteral("o")).setAsInteger(objeto);
    else
        q.paramByName(QStringLiteral("o")).setNull(data::DataType::Integer);
    q.paramByName(QStringLiteral("t")).setAsString(QString::fromLatin1(tipo));
    q.paramByName(QStringLiteral("v")).setAsFloat(valor);
    q.execSQL();
}

class DiarioFixture : public BackendShellFixture {
protected:
    BrazilianFormat format;
    void SetUp() override
    {
        BackendShellFixture::SetUp();
        if (IsSkipped()) return;
        toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        lancamento(600, 1, 1, dia(2026, 11, 3), "Folha 10/2026", "Outubro", 1234.5, 7);
        lancamento(601, 2, 1, dia(2026, 11, 30, 14, 30), "Adto 11/2026", nullptr, 10, 0);
        lancamento(602, 1, 1, dia(2026, 10, 31), "Folha 09/2026", nullptr, 99, 0);
        lancamento(603, 3, 1, dia(2026, 12, 1), "Férias", nullptr, 5, 8);
        lancamento(604, 1, 2, dia(2026, 11, 15), "Outra empresa", nullptr, 7, 7);
        item(9000, 600, 103101, 11, 5, "D", 1234.5);
        item(9001, 600, 102101, 0, 0, "C", 1234.5);
        // Unbalanced on purpose: debits and credits must not be swapped or summed together.
        item(9002, 601, 101103, 12, 0, "D", 10);
        item(9003, 601, 101102, 0, 0, "C", 6);
        item(9004, 601, 101102, 0, 0, "C", 1);
        shell::DBSync(host->handle());
    }

    void lancamento(int id, int historico, int empresa, double data, const char* documento, const char* complemento, double valor, int lote)
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, "
                                "data, documento, complemento, valor, id_lote) VALUES (:id, :h, :e, :d, :doc, :c, :v, :l)"));
        q.paramByName(QStringLiteral("id")).setAsInteger(id);
        q.paramByName(QStringLiteral("h")).setAsInteger(historico);
        q.paramByName(QStringLiteral("e")).setAsInteger(empresa);
        q.paramByName(QStringLiteral("d")).setAsDateTime(data);
        q.paramByName(QStringLiteral("doc")).setAsString(QString::fromUtf8(documento));
        if (complemento)
            q.paramByName(QStringLiteral("c")).setAsString(QString::fromUtf8(complemento));
        else
            q.paramByName(QStringLiteral("c")).setNull(data::DataType::Text);
        q.paramByName(QStringLiteral("v")).setAsFloat(valor);
        if (lote)
            q.paramByName(QStringLiteral("l")).setAsInteger(lote);
        else
            q.paramByName(QStringLiteral("l")).setNull(data::DataType::Integer);
        q.execSQL();
    }
};

TEST_P(DiarioFixture, APeriodShowsTheCurrentCompanysEntriesInDateOrderWithTheirTotals)
{
    shell::TF_DiarioLancamentos w;
    filtra(w, QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), false, QString());
    // The last day counts whole (601 is booked at 14:30); 604 is another company's.
    EXPECT_EQ(
        linhas(w.G_Lancamentos),
        (QList<QStringList>{{"03/11/2026", "101", QStringLiteral("Folha de pagamento do mês"), "Folha 10/2026", "Outubro", "1.234,50", "7"},
                            {"30/11/2026", "102", "Adiantamento salarial", "Adto 11/2026", "", "10,00", ""}}));
    EXPECT_EQ(w.L_TotalLancamentos->text(), QStringLiteral("Lançamentos: 2    Valor: 1.244,50"));
    EXPECT_TRUE(messages.shown.empty());
}

// Each filter against the entries it must show, the totals following it.
TEST_P(DiarioFixture, PeriodAllDatesAndBatchFilterTheEntries)
{
    struct Caso {
        const char* nome;
        const char* inicio;
        const char* fim;
        bool todos;
        const char* lote;
        QList<qint64> esperado;
        const char* total;
    };
    const Caso casos[] = {
        {"novembro", "01/11/2026", "30/11/2026", false, "", {600, 601}, "Lançamentos: 2    Valor: 1.244,50"},
        {"um só dia", "31/10/2026", "31/10/2026", false, "", {602}, "Lançamentos: 1    Valor: 99,00"},
        {"todas as datas", "", "", true, "", {602, 600, 601, 603}, "Lançamentos: 4    Valor: 1.348,50"},
        {"lote em todas as datas", "", "", true, "7", {600}, "Lançamentos: 1    Valor: 1.234,50"},
        {"lote fora do período", "01/11/2026", "30/11/2026", false, "8", {}, "Lançamentos: 0    Valor: 0,00"},
        {"lote de nada", "", "", true, "99", {}, "Lançamentos: 0    Valor: 0,00"},
    };
    shell::TF_DiarioLancamentos w;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        filtra(w, QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim), c.todos, QString::fromUtf8(c.lote));
        EXPECT_EQ(ids(w), c.esperado);
        EXPECT_EQ(w.L_TotalLancamentos->text(), QString::fromUtf8(c.total));
        if (c.esperado.isEmpty()) {
            EXPECT_EQ(w.G_Itens->view()->model()->rowCount(), 0) << "items of an entry no longer listed";
            EXPECT_TRUE(w.L_TotalSelecionado->text().isEmpty());
        }
    }
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(DiarioFixture, TheSelectedEntrysItemsAndTheirDebitsAndCreditsFollowTheKeyboard)
{
    shell::TF_DiarioLancamentos w;
    w.show();
    filtra(w, QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), false, QString());
    // The first entry is selected on reading.
    EXPECT_EQ(linhas(w.G_Itens),
              (QList<QStringList>{{"3101", QStringLiteral("Salários e ordenados"), "2", "5", QStringLiteral("Débito"), "1.234,50"},
                                  {"2101", QStringLiteral("Salários a pagar"), "", "", QStringLiteral("Crédito"), "1.234,50"}}));
    EXPECT_EQ(w.L_TotalSelecionado->text(), QStringLiteral("Lançamento selecionado:  Débito 1.234,50    Crédito 1.234,50"));
    grid::GridTableView* v = w.G_Lancamentos->view();
    v->setFocus();
    QTest::keyClick(v, Qt::Key_Down);
    EXPECT_EQ(v->currentIndex().row(), 1);
    EXPECT_EQ(linhas(w.G_Itens),
              (QList<QStringList>{{"1103", "Adiantamentos a empregados", "3", "", QStringLiteral("Débito"), "10,00"},
                                  {"1102", "Banco conta movimento", "", "", QStringLiteral("Crédito"), "6,00"},
                                  {"1102", "Banco conta movimento", "", "", QStringLiteral("Crédito"), "1,00"}}));
    EXPECT_EQ(w.L_TotalSelecionado->text(), QStringLiteral("Lançamento selecionado:  Débito 10,00    Crédito 7,00"));
    QTest::keyClick(v, Qt::Key_Up);
    EXPECT_EQ(w.G_Itens->view()->model()->rowCount(), 2);
    EXPECT_TRUE(messages.shown.empty());
}

// Tab and Shift+Tab leave a grid for the next control without moving its
// selected row, and the underlined letters of the grids' captions reach them.
TEST_P(DiarioFixture, TabLeavesTheGridsAndTheirLettersReachThem)
{
    shell::TF_DiarioLancamentos w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    filtra(w, QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), false, QString());
    grid::GridTableView* entries = w.G_Lancamentos->view();
    grid::GridTableView* items = w.G_Itens->view();
    entries->setFocus();
    entries->setCurrentIndex(entries->model()->index(1, 2));
    const struct {
        QWidget* from;
        Qt::KeyboardModifiers modifiers;
        QWidget* to;
    } moves[] = {{entries, Qt::NoModifier, items},
                 {items, Qt::ShiftModifier, entries},
                 {entries, Qt::ShiftModifier, w.E_Lote},
                 {entries, Qt::ControlModifier, items},
                 {items, Qt::ControlModifier | Qt::ShiftModifier, entries}};
    for (const auto& m : moves) {
        m.from->setFocus();
        QTest::keyClick(m.from, Qt::Key_Tab, m.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), m.to) << m.from->objectName().toStdString() << " " << int(m.modifiers);
        EXPECT_EQ(entries->currentIndex(), entries->model()->index(1, 2));
    }
    w.E_Inicio->setFocus();
    QTest::keyClick(&w, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), items);
    QTest::keyClick(&w, Qt::Key_M, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), entries);
    EXPECT_EQ(entries->currentIndex().row(), 1);
    w.close();
}

// A wrong input is told, the focus goes to it, and the grid keeps what it showed.
TEST_P(DiarioFixture, AWrongFilterIsToldAndTheGridKeepsItsRows)
{
    struct Caso {
        const char* inicio;
        const char* fim;
        const char* lote;
        const char* mensagem;
        const char* campo;
    };
    const Caso casos[] = {
        {"31/02/2026", "30/11/2026", "", "Data inicial inválida.", "E_Inicio"},
        {"01/11/2026", "", "", "Data final inválida.", "E_Fim"},
        {"01/11/2026", "31/10/2026", "", "A data final é anterior à inicial.", "E_Fim"},
        {"01/11/2026", "30/11/2026", "sete", "Lote inválido.", "E_Lote"},
        {"01/11/2026", "30/11/2026", "0", "Lote inválido.", "E_Lote"},
        {"01/11/2026", "30/11/2026", "1 OR 1=1", "Lote inválido.", "E_Lote"},
    };
    shell::TF_DiarioLancamentos w;
    w.show();
    QApplication::setActiveWindow(&w);
    filtra(w, QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), false, QString());
    ASSERT_EQ(ids(w), (QList<qint64>{600, 601}));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mensagem);
        messages.shown.clear();
        filtra(w, QString::fromUtf8(c.inicio), QString::fromUtf8(c.fim), false, QString::fromUtf8(c.lote));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Warning);
        EXPECT_EQ(w.focusWidget() ? w.focusWidget()->objectName() : QString(), QString::fromLatin1(c.campo));
        EXPECT_EQ(ids(w), (QList<qint64>{600, 601}));
    }
}

// From the entry point: the month of the company's latest entry, so last
// month's payroll imported today shows; the server's month without entries.
TEST_P(DiarioFixture, TheWindowOpensOnTheMonthOfTheLatestEntries)
{
    shiftServerClock(QDateTime::currentDateTime().secsTo(QDateTime(QDate(2027, 1, 15), QTime(12, 0))));
    const struct {
        const char* what;
        int empresa;
        const char* antes; // a statement run first
        const char* inicio;
        const char* fim;
        QList<qint64> ids;
    } casos[] = {
        {"latest entry in December", 1, nullptr, "01/12/2026", "31/12/2026", {603}},
        {"another company's latest", 2, nullptr, "01/11/2026", "30/11/2026", {604}},
        {"no entries", 2, "DELETE FROM nubra_fis.lancamento_contabil WHERE codigo_empresa = 2", "01/01/2027", "31/01/2027", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.what);
        if (c.antes) hostSql(QString::fromUtf8(c.antes));
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(%1); END;").arg(c.empresa));
        QList<qint64> shown;
        QString inicio, fim;
        ModalDriver driver([&](QWidget* modal) {
            auto* w = dynamic_cast<shell::TF_DiarioLancamentos*>(modal);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Diário de Lançamentos Contábeis"));
            inicio = w->E_Inicio->text();
            fim = w->E_Fim->text();
            shown = ids(*w);
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        shell::Ex_F_DiarioLancamentos();
        ASSERT_TRUE(driver.acted());
        EXPECT_EQ(inicio, QString::fromUtf8(c.inicio));
        EXPECT_EQ(fim, QString::fromUtf8(c.fim));
        EXPECT_EQ(shown, c.ids);
    }
}

// Enter in a filter field applies a changed filter at once; a wrong one is
// told and keeps the focus; an unchanged one just moves on.
TEST_P(DiarioFixture, EnterInAFilterFieldAppliesTheChangedFilter)
{
    shell::TF_DiarioLancamentos w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    filtra(w, QStringLiteral("01/11/2026"), QStringLiteral("30/11/2026"), false, QString());
    ASSERT_EQ(ids(w), (QList<qint64>{600, 601}));
    const auto typeAndEnter = [&](QLineEdit* e, const QString& text) {
        e->setFocus();
        e->setText(text);
        QTest::keyClick(e, Qt::Key_Return);
    };
    typeAndEnter(w.E_Inicio, QStringLiteral("01/10/2026"));
    EXPECT_EQ(ids(w), (QList<qint64>{602, 600, 601}));
    EXPECT_EQ(QApplication::focusWidget(), w.E_Fim);
    typeAndEnter(w.E_Lote, QStringLiteral("7"));
    EXPECT_EQ(ids(w), (QList<qint64>{600}));
    EXPECT_TRUE(messages.shown.empty());
    typeAndEnter(w.E_Fim, QStringLiteral("31/02/2026"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Data final inválida."));
    EXPECT_EQ(QApplication::focusWidget(), w.E_Fim);
    EXPECT_EQ(ids(w), (QList<qint64>{600}));
    // Back to what was read: Enter moves on and reads nothing.
    w.E_Fim->setText(QStringLiteral("30/11/2026"));
    QTest::keyClick(w.E_Fim, Qt::Key_Return);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(QApplication::focusWidget(), w.E_Fim);
    EXPECT_EQ(ids(w), (QList<qint64>{600}));
    w.close();
}

INSTANTIATE_TEST_SUITE_P(Backends, DiarioFixture, ::testing::ValuesIn(kBackends), backendParamName);

// Far more entries than a screen: the window shows the first ones and the
// totals of all, having read from the server only what the grid shows, while
// the selected entry's items are read on the same connection in between (on
// PostgreSQL the entries then stay in a server-side cursor).
using DiarioGrande = BackendShellFixture;

TEST_P(DiarioGrande, AJournalFarLargerThanTheScreenOpensWithoutReadingItWhole)
{
    BrazilianFormat format;
    toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
    hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
    constexpr int kEntries = 5000;
    // Entry 10000 + i on day i % 300 of the year: the grid's order (date,
    // then number) interleaves them, so each row read is checked for its place.
    QList<std::pair<int, qint64>> ordem;
    for (int i = 0; i < kEntries; ++i) ordem.append({i % 300, 10000 + i});
    std::sort(ordem.begin(), ordem.end());
    const qint64 profundo = ordem[150].second; // beyond the first screen and the first fetch
    {
        data::Transaction tx(*host);
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, "
                                "data, documento, valor) VALUES (:id, 1, 1, :d, 'Folha', 2)"));
        q.execSQLBatch(
            kEntries,
            [&](int i) {
                q.paramByName(QStringLiteral("id")).setAsInteger(10000 + i);
                q.paramByName(QStringLiteral("d")).setAsDateTime(dia(2026, 1, 1) + i % 300);
            },
            [](int, const data::DataAccessError* e) {
                if (e) ADD_FAILURE() << e->what();
                return !e;
            });
        tx.commit();
    }
    item(9100, 10000, 103101, 11, 0, "D", 2);
    item(9101, 10000, 102101, 0, 0, "C", 2);
    item(9102, int(profundo), 101103, 12, 0, "D", 2);
    shell::DBSync(host->handle());
    shell::TF_DiarioLancamentos w;
    w.resize(960, 620);
    w.show();
    const qint64 lidas = data::testing::rowsReadFromBackend();
    filtra(w, QString(), QString(), true, QString());
    QApplication::processEvents();
    grid::GridTableView* v = w.G_Lancamentos->view();
    const int shown = v->model()->rowCount();
    EXPECT_GT(shown, 10) << "the first screen is filled";
    EXPECT_LE(w.Q_Lancamentos.fetchedCount(), 2 * grid::QueryTableModel::kFetchBatch);
    EXPECT_FALSE(w.Q_Lancamentos.fetchedAll());
    EXPECT_EQ(w.L_TotalLancamentos->text(), QStringLiteral("Lançamentos: 5.000    Valor: 10.000,00"));
    EXPECT_EQ(w.G_Itens->view()->model()->rowCount(), 2) << "the first entry's items, read in between";
    // Beneath the query too: the driver read no more than a screen and a fetch ahead.
    EXPECT_LE(data::testing::rowsReadFromBackend() - lidas, 3 * grid::QueryTableModel::kFetchBatch);
    // Paging down reads on, still not the whole, each row in its place.
    v->setFocus();
    for (int i = 0; i < 10; ++i) QTest::keyClick(v, Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_GT(v->model()->rowCount(), shown);
    EXPECT_LT(w.Q_Lancamentos.fetchedCount(), kEntries);
    EXPECT_LT(data::testing::rowsReadFromBackend() - lidas, kEntries / 2);
    ASSERT_GT(w.Q_Lancamentos.fetchedCount(), 150);
    v->setCurrentIndex(v->model()->index(150, 0));
    EXPECT_EQ(linhas(w.G_Itens), (QList<QStringList>{{"1103", "Adiantamentos a empregados", "3", "", QStringLiteral("Débito"), "2,00"}}));
    const int campo = w.Q_Lancamentos.fieldIndex(QStringLiteral("ID_LANCAMENTO_CONTABIL"));
    QList<qint64> lidos, esperados;
    for (int r = 0; r < w.Q_Lancamentos.fetchedCount(); ++r) {
        lidos << w.Q_Lancamentos.valueAt(r, campo).toInteger();
        esperados << ordem[r].second;
    }
    EXPECT_EQ(lidos, esperados);
    EXPECT_EQ(v->model()->index(0, 0).data().toString(), QStringLiteral("01/01/2026"));
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, DiarioGrande, ::testing::ValuesIn(kBackends), backendParamName);

} // namespace
} // namespace nubra::test
