// The earlier search dialog: its own operator order, ROWID listed and shown,
// no initial ordering, no auto-accept, Enter in the search panel searching
// and Enter in the grid accepting.

#include "SearchDialogFixture.h"

#include "search/TF_PesquisaGlobal2.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

using namespace nubra;
using namespace nubra::search;

namespace {

class PesquisaGlobal2Test : public test::SearchDialogFixture {
protected:
    data::Value open(const std::function<void()>& action, const char* sql, int resultField, int defaultField, int defaultOperator,
                     pgStyle style = pgWordSearch)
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
        return dlg.Open(QString::fromUtf8(sql), resultField, defaultField, defaultOperator, style);
    }
    void type(const QString& text)
    {
        dlg.Word_Search->setFocus();
        dlg.Word_Search->selectAll();
        typeKeys(dlg.Word_Search, text);
    }
    QStringList rows(const char* field) { return columnTexts(dlg.DBGrid1, columnOf(dlg.DBGrid1, QString::fromUtf8(field))); }

    TF_PesquisaGlobal2 dlg;
};

struct OperatorCase {
    const char* name;
    int position;
    const char* item;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const OperatorCase& c, std::ostream* os) { *os << c.name; }

class OperatorOrder : public PesquisaGlobal2Test, public ::testing::WithParamInterface<OperatorCase> { };

TEST_P(OperatorOrder, DefaultOperatorCountsInThisDialogsOrder)
{
    QString chosen;
    open(
        [&] {
            chosen = dlg.ComboBox2->currentText();
            QTest::mouseClick(dlg.B_Cancela, Qt::LeftButton);
        },
        test::kHistoricos, 2, 3, GetParam().position);
    EXPECT_EQ(chosen, QString::fromUtf8(GetParam().item));
}

INSTANTIATE_TEST_SUITE_P(Positions, OperatorOrder,
                         ::testing::Values(OperatorCase{"OneIsContendo", 1, "Contendo"}, OperatorCase{"TwoIsIniciado", 2, "Iniciado"},
                                           OperatorCase{"ThreeIsFinalizado", 3, "Finalizado"}, OperatorCase{"FourIsEqual", 4, "="},
                                           OperatorCase{"NineIsDifferent", 9, "<>"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobal2Test, OneRowLeftKeepsItOpenAndEnterInTheGridAcceptsIt)
{
    QStringList found;
    bool visible = false;
    QWidget* focused = nullptr;
    const data::Value v = open(
        [&] {
            type(QStringLiteral("inss"));
            QTest::keyClick(dlg.Word_Search, Qt::Key_Return); // searches, then the grid takes the focus
            found = rows("DESCRICAO");
            visible = dlg.isVisible();
            focused = QApplication::focusWidget();
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
        },
        test::kHistoricos, 2, 3, 1);
    EXPECT_EQ(found, QStringList{"INSS sobre a folha"});
    EXPECT_TRUE(visible);
    EXPECT_EQ(focused, dlg.DBGrid1);
    EXPECT_EQ(v.toInteger(), 105);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobal2Test, EnterAnywhereInTheSearchPanelSearchesAndTheButtonSearchesToo)
{
    QStringList afterEnter, afterButton;
    const data::Value v = open(
        [&] {
            dlg.Word_Search->setText(QStringLiteral("folha"));
            dlg.ComboBox1->setFocus();
            QTest::keyClick(dlg.ComboBox1, Qt::Key_Return); // the panel's menu: a search, not acceptance
            afterEnter = rows("CODIGO_HISTORICO");
            dlg.Word_Search->setText(QStringLiteral("provisão"));
            QTest::mouseClick(dlg.B_Pesquisa, Qt::LeftButton);
            afterButton = rows("CODIGO_HISTORICO");
            doubleClickRow(dlg.DBGrid1, 1);
        },
        test::kHistoricos, 2, 3, 1);
    EXPECT_EQ(afterEnter, (QStringList{"101", "105", "106", "107"}));
    EXPECT_EQ(afterButton, (QStringList{"103", "104"}));
    EXPECT_EQ(v.toInteger(), 104);
}

// (The dialect names ROWID after an INTEGER PRIMARY KEY; the alias keeps the name the server gives it.)
TEST_F(PesquisaGlobal2Test, RowidIsListedAndShownLikeAnyOtherColumn)
{
    QStringList fields;
    QString selected;
    bool hidden = true;
    const data::Value v = open(
        [&] {
            for (int i = 0; i < dlg.ComboBox1->count(); ++i) fields << dlg.ComboBox1->itemText(i);
            selected = dlg.ComboBox1->currentText();
            hidden = dlg.DBGrid1->isColumnHidden(columnOf(dlg.DBGrid1, QStringLiteral("ROWID")));
            QTest::mouseClick(dlg.B_OK, Qt::LeftButton);
        },
        "select rowid, codigo_historico from nubra_fis.historico order by codigo_historico desc", 1, 1, 1);
    EXPECT_EQ(fields, (QStringList{"ROWID", "CODIGO_HISTORICO"}));
    EXPECT_EQ(selected, QStringLiteral("ROWID"));
    EXPECT_FALSE(hidden);
    EXPECT_EQ(v.toInteger(), 30); // the row id of history 130, the first row
}

TEST_F(PesquisaGlobal2Test, NoInitialOrderingAndTitleClicksOrder)
{
    QStringList lines, first;
    open(
        [&] {
            lines = dlg.Query.sql();
            test::SearchDialogFixture::clickTitle(dlg.DBGrid1, QStringLiteral("DESCRICAO"));
            first = rows("DESCRICAO").mid(0, 1);
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Escape);
        },
        test::kHistoricos, 2, 3, 1);
    EXPECT_EQ(
        lines,
        (QStringList{"SELECT * FROM (", QString::fromUtf8(test::kHistoricos), ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"}));
    EXPECT_EQ(first, QStringList{"Adiantamento salarial"});
}

TEST_F(PesquisaGlobal2Test, SingleStyleHidesThePanelAndItsButton)
{
    bool panel = true, button = true, f3Enabled = true;
    const data::Value v = open(
        [&] {
            panel = dlg.Panel1->isVisible();
            button = dlg.B_Pesquisa->isVisible();
            f3Enabled = dlg.Pesquisar1->isEnabled();
            dlg.DBGrid1->setFocus();
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Down);
            QTest::keyClick(dlg.DBGrid1, Qt::Key_Return);
        },
        test::kHistoricos, 3, 3, 1, pgSingle);
    EXPECT_FALSE(panel);
    EXPECT_FALSE(button);
    EXPECT_FALSE(f3Enabled);
    EXPECT_EQ(v.toText(), QStringLiteral("Adiantamento salarial"));
}

} // namespace
