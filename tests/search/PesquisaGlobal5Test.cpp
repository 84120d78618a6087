// The general search dialog driven as a user drives it: typing, Enter in the
// search box and in the grid, title clicks, the buttons and the menus' keys,
// over the demo ledger's histories and small statements over dual.

#include "SearchDialogFixture.h"

#include "search/TF_PesquisaGlobal5.h"

#include "platform/data/Errors.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace nubra;
using namespace nubra::search;

namespace {

class PesquisaGlobal5Test : public test::SearchDialogFixture {
protected:
    // Arms action for the shown dialog, then runs Open.
    data::Value open(const std::function<void()>& action, const QString& sql, int resultField, int defaultField, int defaultOperator,
                     pgStyle style = pgWordSearch, const QString& orderField = QString())
    {
        test::ModalDriver driver([&](QWidget* w) {
            // Keys and the focus go to the active window: wait until it is.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            action();
            if (dlg.isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dlg.reject();
            }
        });
        data::Value v = dlg.Open(sql, resultField, defaultField, defaultOperator, style, orderField);
        shown = driver.acted();
        return v;
    }
    data::Value open(const std::function<void()>& action, const char* sql, int resultField, int defaultField, int defaultOperator,
                     pgStyle style = pgWordSearch, const QString& orderField = QString())
    {
        return open(action, QString::fromUtf8(sql), resultField, defaultField, defaultOperator, style, orderField);
    }
    void type(const QString& text)
    {
        dlg.Word_Search->setFocus();
        dlg.Word_Search->selectAll();
        typeKeys(dlg.Word_Search, text);
    }
    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    QStringList rows(const char* field) { return columnTexts(dlg.DBGrid1, columnOf(dlg.DBGrid1, QString::fromUtf8(field))); }

    TF_PesquisaGlobal5 dlg;
    bool shown = false;
};

// Operators in this dialog's order: 1 Iniciado, 2 Finalizado, 3 Contendo, 4 "=".
constexpr int kIniciado = 1;
constexpr int kContendo = 3;
constexpr int kIgual = 4;

TEST_F(PesquisaGlobal5Test, ASearchLeavingOneRowAcceptsItAndReturnsTheResultColumnInItsType)
{
    const data::Value v = open(
        [&] {
            type(QStringLiteral("inss"));
            enter(dlg.Word_Search);
        },
        test::kHistoricos, 2, 3, kContendo);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(v.type(), data::DataType::Integer);
    EXPECT_EQ(v.toInteger(), 105);
    EXPECT_FALSE(dlg.Query.active()); // closed again once Open returns
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal5Test, SeveralRowsKeepItOpenOnTheFirstWithTheFocusInTheBoxAndEnterInTheGridAccepts)
{
    QStringList found;
    QWidget* focusAfterSearch = nullptr;
    const data::Value v = open(
        [&] {
            type(QStringLiteral("provisão"));
            enter(dlg.Word_Search); // searches: two rows, the silent abort shows nothing
            found = rows("DESCRICAO");
            focusAfterSearch = QApplication::focusWidget();
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(dlg.DBGrid1->currentIndex().row(), 0);
            enter(dlg.Word_Search); // searches again: still open, the focus still in the box
            EXPECT_TRUE(dlg.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), dlg.Word_Search);
            dlg.DBGrid1->setFocus();
            enter(dlg.DBGrid1); // accepts the current row
        },
        test::kHistoricos, 3, 3, kContendo);
    EXPECT_EQ(found, (QStringList{"Provisão de férias", "Provisão de 13º salário"}));
    EXPECT_EQ(focusAfterSearch, dlg.Word_Search) << "the silent abort ends the search before the focus moves";
    EXPECT_EQ(v.toText(), QStringLiteral("Provisão de férias"));
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(PesquisaGlobal5Test, TheChosenRowIsTheOneReturned)
{
    const data::Value v = open(
        [&] {
            type(QStringLiteral("folha"));
            enter(dlg.Word_Search);
            ASSERT_EQ(rows("DESCRICAO").size(), 4);
            doubleClickRow(dlg.DBGrid1, 2);
        },
        test::kHistoricos, 2, 3, kContendo);
    EXPECT_EQ(v.toInteger(), 106); // FGTS sobre a folha
}

struct EmptyTextCase {
    const char* name;
    int op;
    QStringList rows;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const EmptyTextCase& c, std::ostream* os) { *os << c.name; }

class EmptySearch : public PesquisaGlobal5Test, public ::testing::WithParamInterface<EmptyTextCase> { };

TEST_P(EmptySearch, EnterInAnEmptySearchBoxStillSearches)
{
    QStringList found;
    bool buttonEnabled = true;
    const data::Value v = open(
        [&] {
            dlg.Word_Search->clear();
            buttonEnabled = dlg.B_Localiza->isEnabled();
            enter(dlg.Word_Search);
            found = rows("NOME");
            QTest::mouseClick(dlg.B_OK, Qt::LeftButton);
        },
        "select 1 as id, 'ana' as nome from dual union all select 2, null from dual "
        "union all select 3, 'bia' from dual",
        1, 2, GetParam().op);
    EXPECT_FALSE(buttonEnabled);
    EXPECT_EQ(found, GetParam().rows);
    if (GetParam().rows.isEmpty())
        EXPECT_TRUE(v.isNull()); // OK on an empty result
    else
        EXPECT_EQ(v.toInteger(), 1);
}

INSTANTIATE_TEST_SUITE_P(Operators, EmptySearch,
                         ::testing::Values(EmptyTextCase{"ContendoShowsEveryNonNullRow", kContendo, {"ana", "bia"}},
                                           EmptyTextCase{"EqualShowsNoneTheEmptyTextIsNull", kIgual, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RowidCase {
    const char* name;
    int defaultField;
    const char* selected;
};

void PrintTo(const RowidCase& c, std::ostream* os) { *os << c.name; }

class RowidFirst : public PesquisaGlobal5Test, public ::testing::WithParamInterface<RowidCase> { };

TEST_P(RowidFirst, TheFieldListLeavesRowidOutTheGridHidesItAndResultFieldOneReturnsIt)
{
    QStringList fields;
    QString selected;
    bool rowidHidden = false;
    const data::Value v = open(
        [&] {
            for (int i = 0; i < dlg.ComboBox1->count(); ++i) fields << dlg.ComboBox1->itemText(i);
            selected = dlg.ComboBox1->currentText();
            rowidHidden = dlg.DBGrid1->isColumnHidden(columnOf(dlg.DBGrid1, QStringLiteral("ROWID")));
            QTest::mouseClick(dlg.B_OK, Qt::LeftButton);
        },
        "select rowid, codigo_historico, descricao from nubra_fis.historico order by codigo_historico desc", 1, GetParam().defaultField,
        kContendo);
    EXPECT_EQ(fields, (QStringList{"CODIGO_HISTORICO", "DESCRICAO"}));
    EXPECT_EQ(selected, QString::fromUtf8(GetParam().selected));
    EXPECT_TRUE(rowidHidden);
    EXPECT_EQ(v.toInteger(), 30); // the row id of history 130, the first row
}

INSTANTIATE_TEST_SUITE_P(DefaultFields, RowidFirst,
                         ::testing::Values(RowidCase{"SecondColumn", 2, "CODIGO_HISTORICO"},
                                           RowidCase{"ThirdColumnMovesUp", 3, "DESCRICAO"}, RowidCase{"RowidItselfSelectsNothing", 1, ""},
                                           RowidCase{"OutsideSelectsNothing", 4, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobal5Test, WithRowidHiddenFirstTheArrowKeysChooseTheRowThatEnterReturns)
{
    // The grid makes the first row current in the ROWID column before that
    // column is hidden; the keys must still move the row, here and after a
    // title click (which rebuilds the columns).
    int rowAfterDown = -1;
    const data::Value v = open(
        [&] {
            dlg.DBGrid1->setFocus();
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Down);
            rowAfterDown = dlg.DBGrid1->currentIndex().row();
            test::SearchDialogFixture::clickTitle(dlg.DBGrid1, QStringLiteral("DESCRICAO"));
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Down);
            enter(dlg.DBGrid1);
        },
        "select rowid, codigo_historico, descricao from nubra_fis.historico order by codigo_historico", 3, 2, kContendo);
    EXPECT_EQ(rowAfterDown, 1);
    EXPECT_EQ(v.toText(), QStringLiteral("Adicional de insalubridade")); // the second by description
}

TEST_F(PesquisaGlobal5Test, OrderFieldOrdersUntilATitleClickWhoseOrderingALaterSearchKeeps)
{
    QString sixthLine;
    QStringList first, afterClick, afterSearch, lastLines;
    open(
        [&] {
            sixthLine = dlg.Query.sql().value(5);
            first = rows("DESCRICAO").mid(0, 2);
            test::SearchDialogFixture::clickTitle(dlg.DBGrid1, QStringLiteral("CODIGO_HISTORICO"));
            afterClick = rows("CODIGO_HISTORICO").mid(0, 2);
            type(QStringLiteral("sobre"));
            enter(dlg.Word_Search);
            afterSearch = rows("CODIGO_HISTORICO");
            lastLines = dlg.Query.sql().mid(3);
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Escape);
        },
        "select codigo_historico, descricao from nubra_fis.historico", 1, 2, kContendo, pgWordSearch, QStringLiteral("  DESCRICAO "));
    EXPECT_EQ(sixthLine, QStringLiteral("ORDER BY \"DESCRICAO\""));
    EXPECT_EQ(first, (QStringList{"Adiantamento salarial", "Adicional de insalubridade"}));
    EXPECT_EQ(afterClick, (QStringList{"101", "102"}));
    EXPECT_EQ(afterSearch, (QStringList{"105", "106", "119"})); // INSS, FGTS and commissions "sobre ...", by code
    ASSERT_EQ(lastLines.size(), 4);
    EXPECT_EQ(lastLines.value(0), QStringLiteral("/* Clausula WHERE */"));
    EXPECT_TRUE(lastLines.value(1).startsWith(QStringLiteral("WHERE Upper(\"DESCRICAO\") LIKE :")));
    EXPECT_EQ(lastLines.value(2), QStringLiteral("/* Clausula ORDER BY */"));
    EXPECT_EQ(lastLines.value(3), QStringLiteral("ORDER BY \"CODIGO_HISTORICO\""));
}

TEST_F(PesquisaGlobal5Test, AnOrderFieldWithADoubleQuoteStaysOneQuotedName)
{
    // Doubled inside the quotes, the text is one name that no column has:
    // the server refuses it as such, and Open hands the error to the caller
    // without showing the dialog, instead of ordering by the code descending.
    bool shown = false;
    try {
        open(
            [&] {
                shown = true;
                QTest::mouseClick(dlg.B_Cancela, Qt::LeftButton);
            },
            test::kHistoricos, 2, 3, kContendo, pgWordSearch, QStringLiteral("CODIGO_HISTORICO\" desc, \"DESCRICAO"));
        ADD_FAILURE() << "Open ran an ordering by a name that no column has";
    } catch (const data::DatabaseError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("ORA-00904"))) << e.what();
    }
    EXPECT_FALSE(shown);
    EXPECT_EQ(dlg.Query.sql().value(5), QStringLiteral("ORDER BY \"CODIGO_HISTORICO\"\" desc, \"\"DESCRICAO\""));
}

TEST_F(PesquisaGlobal5Test, ASingleQuoteInTheTextIsComparedLiterally)
{
    const data::Value v = open(
        [&] {
            type(QStringLiteral("d'á"));
            enter(dlg.Word_Search);
        },
        "select 'D''Ávila' as nome from dual union all select 'Dávila' from dual "
        "union all select 'O''Brien' from dual",
        1, 1, kContendo);
    EXPECT_EQ(v.toText(), QStringLiteral("D'Ávila"));
    EXPECT_TRUE(errors.isEmpty());
}

struct CaseModeCase {
    const char* name;
    const char* radio;
    const char* text;
    QStringList rows;
};

void PrintTo(const CaseModeCase& c, std::ostream* os) { *os << c.name; }

class CaseModes : public PesquisaGlobal5Test, public ::testing::WithParamInterface<CaseModeCase> { };

TEST_P(CaseModes, IniciadoComparesInTheChosenCase)
{
    QStringList found;
    open(
        [&] {
            QTest::mouseClick(dlg.findChild<QRadioButton*>(QString::fromUtf8(GetParam().radio)), Qt::LeftButton);
            type(QString::fromUtf8(GetParam().text));
            enter(dlg.Word_Search);
            found = rows("NOME");
            QTest::mouseClick(dlg.B_Cancela, Qt::LeftButton);
        },
        "select 'abcde' as nome from dual union all select 'ABC x' from dual union all select 'AbCd' from dual "
        "union all select 'xabc' from dual union all select 'Abd' from dual union all select 'abz' from dual",
        1, 1, kIniciado);
    EXPECT_EQ(found, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Modes, CaseModes,
                         ::testing::Values(CaseModeCase{"Maiusculas", "RadioMaiuscula", "abc", {"abcde", "ABC x", "AbCd"}},
                                           CaseModeCase{"Minusculas", "RadioMinuscula", "ABC", {"abcde", "ABC x", "AbCd"}},
                                           CaseModeCase{"Identico", "RadioIdentico", "ab", {"abcde", "abz"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobal5Test, SingleStyleShowsNoPanelFocusesTheGridIgnoresF3AndStillOrders)
{
    bool panelVisible = true, buttonVisible = true;
    QWidget* focused = nullptr;
    QStringList linesAfterF3, afterClick;
    const data::Value v = open(
        [&] {
            panelVisible = dlg.Panel1->isVisible();
            buttonVisible = dlg.B_Localiza->isVisible();
            focused = QApplication::focusWidget();
            QTest::keyClick(dlg.DBGrid1, Qt::Key_F3);
            linesAfterF3 = dlg.Query.sql();
            test::SearchDialogFixture::clickTitle(dlg.DBGrid1, QStringLiteral("DESCRICAO"));
            afterClick = rows("DESCRICAO").mid(0, 1);
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Escape);
        },
        test::kHistoricos, 2, 3, kContendo, pgSingle);
    EXPECT_FALSE(panelVisible);
    EXPECT_FALSE(buttonVisible);
    EXPECT_EQ(focused, dlg.DBGrid1);
    EXPECT_EQ(linesAfterF3.size(), 5); // no condition line: F3 did nothing
    EXPECT_EQ(afterClick, QStringList{"Adiantamento salarial"});
    EXPECT_TRUE(v.isNull()); // Esc cancels
    EXPECT_EQ(dlg.Tag, 0);
}

TEST_F(PesquisaGlobal5Test, CancellingReturnsNullAndTheNextCallOffersThePreviousTextSelected)
{
    const data::Value first = open(
        [&] {
            type(QStringLiteral("folha"));
            enter(dlg.Word_Search);
            QTest::mouseClick(dlg.B_Cancela, Qt::LeftButton);
        },
        test::kHistoricos, 2, 3, kContendo);
    EXPECT_TRUE(first.isNull());
    QString text, selectedText;
    QWidget* focused = nullptr;
    bool enabled = false;
    open(
        [&] {
            text = dlg.Word_Search->text();
            // The show handler's selection, read right after it ran: on a busy
            // machine the offscreen window's late activation can drop it first.
            dlg.FormShow();
            selectedText = dlg.Word_Search->selectedText();
            focused = QApplication::focusWidget();
            enabled = dlg.B_Localiza->isEnabled();
            dlg.close(); // the window's close box cancels
        },
        test::kHistoricos, 2, 3, kContendo);
    EXPECT_EQ(text, QStringLiteral("folha"));
    EXPECT_EQ(selectedText, QStringLiteral("folha"));
    EXPECT_EQ(focused, dlg.Word_Search);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(dlg.Tag, 1);
}

TEST_F(PesquisaGlobal5Test, EnterOutsideTheSearchBoxAccepts)
{
    const data::Value v = open(
        [&] {
            dlg.ComboBox1->setFocus();
            enter(dlg.ComboBox1);
        },
        test::kHistoricos, 3, 3, kContendo);
    EXPECT_EQ(v.toText(), QStringLiteral("Folha de pagamento do mês"));
}

TEST_F(PesquisaGlobal5Test, AFailedSearchGoesToTheHandlerAndTheDialogStaysOpenForTheNext)
{
    QStringList errorsWhileOpen;
    bool visible = false, active = true;
    bool cursorRestored = false;
    const data::Value v = open(
        [&] {
            type(QStringLiteral("inss"));
            enter(dlg.Word_Search); // no operator chosen: the server refuses the condition
            errorsWhileOpen = errors;
            visible = dlg.isVisible();
            active = dlg.Query.active();
            cursorRestored = QApplication::overrideCursor() == nullptr;
            dlg.ComboBox2->setCurrentIndex(kContendo - 1);
            dlg.Word_Search->setFocus();
            enter(dlg.Word_Search); // the next search replaces the condition and finds one row
        },
        test::kHistoricos, 2, 3, 0);
    ASSERT_EQ(errorsWhileOpen.size(), 1);
    EXPECT_TRUE(errorsWhileOpen[0].startsWith(QStringLiteral("ORA-")));
    EXPECT_TRUE(visible);
    EXPECT_FALSE(active);
    EXPECT_TRUE(cursorRestored);
    EXPECT_EQ(v.toInteger(), 105);
}

TEST_F(PesquisaGlobal5Test, AnErrorOfTheFirstRunReachesTheCallerWithoutShowingTheDialog)
{
    EXPECT_THROW(open([] {}, "select * from nubra_fis.nao_existe", 1, 1, kContendo), data::DatabaseError);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(errors.isEmpty());
    // The next call starts afresh.
    const data::Value v = open(
        [&] {
            type(QStringLiteral("inss"));
            enter(dlg.Word_Search);
        },
        test::kHistoricos, 2, 3, kContendo);
    EXPECT_EQ(v.toInteger(), 105);
}

TEST_F(PesquisaGlobal5Test, AResultFieldOutsideTheColumnsFailsAfterTheDialogClosed)
{
    bool accepted = false;
    EXPECT_THROW(open(
                     [&] {
                         QTest::mouseClick(dlg.B_OK, Qt::LeftButton);
                         accepted = true;
                     },
                     test::kHistoricos, 4, 3, kContendo),
                 data::DataAccessError);
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(dlg.Query.active());
}

} // namespace
