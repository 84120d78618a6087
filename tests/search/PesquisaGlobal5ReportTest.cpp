// The report filter dialog driven as a user drives it: the first search at
// show, ticking and accepting, cancelling, the active-flag boxes and their
// colours, the column sizing, the selection buttons, and every failure inside
// Open swallowed with the parameters reset.

#include "PesquisaGlobal5ReportFixture.h"

#include <QHeaderView>
#include <QRadioButton>

using namespace nubra;
using namespace nubra::test;

namespace {

// ---------------------------------------------------------------- auto-accept

struct AutoAcceptCase {
    const char* name;
    const char* sql;
    bool multi;
    int resultField;
    const char* expected;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const AutoAcceptCase& c, std::ostream* os) { *os << c.name; }

class AutoAccept : public ReportDialogFixture, public ::testing::WithParamInterface<AutoAcceptCase> { };

TEST_P(AutoAccept, AFirstSearchWithOneRowReturnsItsValueAtOnce)
{
    const auto& c = GetParam();
    fill(QString::fromUtf8(c.sql), c.multi, c.resultField);
    dlg.parametrosPesquisa().Style = search::pgSingle; // not consulted
    const auto result = openUnattended();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QString::fromUtf8(c.expected)});
    EXPECT_FALSE(dlg.Panel1->isHidden());
    expectReset(dlg.parametrosPesquisa());
    EXPECT_FALSE(dlg.Query.active());
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AutoAccept,
    ::testing::Values(AutoAcceptCase{"OneValue", "select codigo_empresa, razao_social from nubra_fis.empresa where codigo_empresa = 2",
                                     false, 2, "Razidora Serviços Contábeis S.A."},
                      AutoAcceptCase{"MultiSelectUnticked",
                                     "select 0 sel, codigo_empresa, nome_fantasia from nubra_fis.empresa where codigo_empresa = 3", true, 2,
                                     "Vale Verde"},
                      AutoAcceptCase{"MultiSelectTicked",
                                     "select 1 sel, codigo_empresa, nome_fantasia from nubra_fis.empresa where codigo_empresa = 3", true, 1,
                                     "3"},
                      AutoAcceptCase{"OnlyActiveRowLeft",
                                     "select codigo_empresa, nome_fantasia, decode(codigo_empresa, 2, 0, 1) ativo "
                                     "from nubra_fis.empresa where codigo_empresa in (2, 3)",
                                     false, 2, "Vale Verde"}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------- ticking and accepting

enum class Step { TickRow0, TickRow1, TickRow2, SelectAll, ClearAll, Invert };

struct TickCase {
    const char* name;
    std::vector<Step> steps;
    QStringList expected;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.name; }

class Ticking : public ReportDialogFixture, public ::testing::WithParamInterface<TickCase> { };

TEST_P(Ticking, OKReturnsTheTickedRowsInTheRowsOrder)
{
    sql(QStringLiteral("update nubra_fis.empresa set ativo = 0 where codigo_empresa = 102"));
    fill(QString::fromUtf8(kTresEmpresas), true, 1);
    const auto result = openAndDo([&](Dialog& d) {
        ASSERT_EQ(column(d, 2), (QStringList{"Nubra Alimentos", "Razidora", "Vale Verde"}));
        EXPECT_FALSE(d.pnlMultiplasSelecao->isHidden());
        EXPECT_TRUE(d.pnlAtivo->isHidden());
        EXPECT_EQ(d.ComboBox1->count(), 2); // no SEL entry
        for (Step s : GetParam().steps) {
            switch (s) {
            case Step::TickRow0: clickCell(d, 0, 0); break;
            case Step::TickRow1: clickCell(d, 1, 0); break;
            case Step::TickRow2: clickCell(d, 2, 0); break;
            case Step::SelectAll: QTest::mouseClick(d.b_SelecionarTodos, Qt::LeftButton); break;
            case Step::ClearAll: QTest::mouseClick(d.b_DesmarcarTodos, Qt::LeftButton); break;
            case Step::Invert: QTest::mouseClick(d.b_InverterSelecao, Qt::LeftButton); break;
            }
        }
        QTest::mouseClick(d.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value()) << "an accepted call always has a list";
    EXPECT_EQ(*result, GetParam().expected);
    expectReset(dlg.parametrosPesquisa());
    EXPECT_TRUE(errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Ticking,
                         ::testing::Values(TickCase{"NoneTickedIsAnEmptyList", {}, {}},
                                           TickCase{"TwoTickedInTheRowsOrder", {Step::TickRow2, Step::TickRow0}, {"1", "3"}},
                                           TickCase{"TickedTwiceIsClear", {Step::TickRow1, Step::TickRow1, Step::TickRow2}, {"3"}},
                                           TickCase{"SelectAll", {Step::SelectAll}, {"1", "2", "3"}},
                                           TickCase{"ClearAll", {Step::TickRow0, Step::TickRow2, Step::ClearAll}, {}},
                                           TickCase{"Invert", {Step::TickRow1, Step::Invert}, {"1", "3"}},
                                           TickCase{"InvertTwiceRestores", {Step::TickRow1, Step::Invert, Step::Invert}, {"2"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ----------------------------------------------------------------- cancelling

enum class Cancel { Button, Esc, CloseWindow };

void PrintTo(Cancel c, std::ostream* os)
{
    switch (c) {
    case Cancel::Button: *os << "Button"; return;
    case Cancel::Esc: *os << "Esc"; return;
    case Cancel::CloseWindow: *os << "CloseWindow"; return;
    }
}

class Cancelling : public ReportDialogFixture, public ::testing::WithParamInterface<Cancel> { };

TEST_P(Cancelling, NoListAndTheParametersReset)
{
    auto& p = dlg.parametrosPesquisa();
    fill(QString::fromUtf8(kTresEmpresas), true, 2, 1);
    p.DefaultOperator = 4;
    p.nomeCampoAtivo = QStringLiteral("NAO_HA");
    p.Style = search::pgSingle;
    const auto result = openAndDo([&](Dialog& d) {
        clickCell(d, 0, 0);
        switch (GetParam()) {
        case Cancel::Button: QTest::mouseClick(d.B_Cancela, Qt::LeftButton); break;
        case Cancel::Esc: QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &d, Qt::Key_Escape); break;
        case Cancel::CloseWindow: d.close(); break;
        }
    });
    EXPECT_FALSE(result.has_value());
    expectReset(dlg.parametrosPesquisa());
    EXPECT_FALSE(dlg.Query.active());
}

INSTANTIATE_TEST_SUITE_P(Ways, Cancelling, ::testing::Values(Cancel::Button, Cancel::Esc, Cancel::CloseWindow),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// ------------------------------------------------------- the active-flag boxes

class ActiveFlag : public ReportDialogFixture {
protected:
    void SetUp() override
    {
        ReportDialogFixture::SetUp();
        sql(QStringLiteral("update nubra_fis.empresa set ativo = 0 where codigo_empresa in (2, 102)"));
        fill(QStringLiteral("select codigo_empresa, nome_fantasia, ativo from nubra_fis.empresa where codigo_empresa < 200 "
                            "order by codigo_empresa"),
             false, 1);
    }
    // The text colour of every row shown.
    static QStringList colours(Dialog& d)
    {
        QStringList names;
        auto* m = d.cxGrid1DBTableView1->model();
        for (int r = 0; r < m->rowCount(); ++r) names << m->index(r, 1).data(Qt::ForegroundRole).value<QColor>().name();
        return names;
    }
};

TEST_F(ActiveFlag, BothBoxesAnyRowOnlyInactiveOnlyInactiveRowsInRed)
{
    const QString black = QColor(Qt::black).name();
    const QString red = QColor(Qt::red).name();
    const auto result = openAndDo([&](Dialog& d) {
        // "ATIVO" taken from the statement; the show handler ticks "Ativos" only.
        EXPECT_FALSE(d.pnlAtivo->isHidden());
        EXPECT_TRUE(d.chkAtivos->isChecked());
        EXPECT_FALSE(d.chkInativos->isChecked());
        EXPECT_EQ(d.ComboBox1->count(), 2); // no ATIVO entry
        EXPECT_TRUE(d.cxGrid1DBTableView1->isColumnHidden(3));
        EXPECT_EQ(column(d, 1), (QStringList{"1", "3", "101"}));
        EXPECT_EQ(colours(d), (QStringList{black, black, black}));

        QTest::mouseClick(d.chkInativos, Qt::LeftButton);
        EXPECT_EQ(column(d, 1), (QStringList{"1", "2", "3", "101", "102"}));
        EXPECT_EQ(colours(d), (QStringList{black, red, black, black, red}));

        QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
        EXPECT_EQ(column(d, 1), (QStringList{"2", "102"}));
        EXPECT_EQ(colours(d), (QStringList{red, red}));
        QTest::mouseClick(d.B_OK, Qt::LeftButton);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("2")});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ActiveFlag, ClearingTheLastTickedBoxSaysSoAndLeavesTheRows)
{
    const auto result = openAndDo([&](Dialog& d) {
        const QStringList lines = d.Query.sql();
        const QStringList rows = column(d, 1);
        messages.onShow = [&](const ShownMessage&) { EXPECT_EQ(column(d, 1), rows) << "the rows while the message is up"; };
        QTest::mouseClick(d.chkAtivos, Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"));
        EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Information);
        EXPECT_EQ(d.Query.sql(), lines); // no search ran
        EXPECT_TRUE(d.Query.active());
        EXPECT_EQ(column(d, 1), rows);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ActiveFlag, AStatementThatOnlyMentionsInativoShowsTheServersErrorAndStaysOpen)
{
    fill(QStringLiteral("select codigo_empresa, nome_fantasia, 0 inativo from nubra_fis.empresa"));
    const auto result = openAndDo([&](Dialog& d) {
        EXPECT_FALSE(d.pnlAtivo->isHidden());
        ASSERT_EQ(errors.size(), 1) << errors.join(u'|').toStdString();
        EXPECT_TRUE(errors[0].contains(QStringLiteral("ORA-00904"))) << errors[0].toStdString();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.cxGrid1DBTableView1->model()->rowCount(), 0);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the wait cursor is gone
        QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
    });
    EXPECT_FALSE(result.has_value());
    expectReset(dlg.parametrosPesquisa());
}

// ------------------------------------------------------------------- searching

TEST_F(ReportDialogFixture, TicksAreGoneAfterANewSearchAndEnterInTheBoxSearchesWhileEnterElsewhereAccepts)
{
    fill(QString::fromUtf8(kTresEmpresas), true, 2, 2); // field NOME_FANTASIA
    const auto result = openAndDo([&](Dialog& d) {
        EXPECT_EQ(QApplication::focusWidget(), d.Word_Search);
        EXPECT_EQ(d.ComboBox1->currentText(), QStringLiteral("NOME_FANTASIA"));
        EXPECT_EQ(d.ComboBox2->currentText(), QStringLiteral("Contendo"));
        clickCell(d, 0, 0);
        clickCell(d, 2, 0);
        d.Word_Search->setFocus();
        QTest::keyClicks(d.Word_Search, QStringLiteral("a")); // every name holds an "A": still three rows
        EXPECT_TRUE(d.B_Localiza->isEnabled());
        QTest::keyClick(d.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(d.isVisible()) << "Enter in the search box searches";
        EXPECT_EQ(QApplication::focusWidget(), d.Word_Search) << "several rows: the focus stays in the box";
        EXPECT_EQ(column(d, 2).size(), 3);
        for (int r = 0; r < 3; ++r) EXPECT_EQ(d.cxGrid1DBTableView1->model()->index(r, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
        clickCell(d, 1, 0);
        d.cxGrid1DBTableView1->setFocus();
        QTest::keyClick(d.cxGrid1DBTableView1, Qt::Key_Return); // OK1
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("Razidora")});
}

TEST_F(ReportDialogFixture, ASearchLeavingOneRowAcceptsItInTheCaseModeChosen)
{
    fill(QString::fromUtf8(kTresEmpresas), true, 2, 2);
    const auto result = openAndDo([&](Dialog& d) {
        d.RadioMinuscula->setChecked(true);
        d.Word_Search->setFocus();
        QTest::keyClicks(d.Word_Search, QStringLiteral("VALE")); // lowered, against Lower(column)
        QTest::keyClick(d.Word_Search, Qt::Key_F3);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("Vale Verde")});
}

struct DoubleClickCase {
    const char* name;
    bool multi;
    int slot; // where the double click lands
    QStringList expected;
};

void PrintTo(const DoubleClickCase& c, std::ostream* os) { *os << c.name; }

class DoubleClick : public ReportDialogFixture, public ::testing::WithParamInterface<DoubleClickCase> { };

TEST_P(DoubleClick, TicksTheRowAndAccepts)
{
    const auto& c = GetParam();
    fill(c.multi ? QString::fromUtf8(kTresEmpresas)
                 : QStringLiteral("select codigo_empresa, nome_fantasia from nubra_fis.empresa where codigo_empresa < 100 "
                                  "order by codigo_empresa"),
         c.multi, 2);
    const auto result = openAndDo([&](Dialog& d) {
        if (c.multi) clickCell(d, 0, 0); // a tick made before stays
        doubleClickCell(d, 1, c.slot);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DoubleClick,
                         ::testing::Values(DoubleClickCase{"MultiSelectOnAName", true, 2, {"Nubra Alimentos", "Razidora"}},
                                           DoubleClickCase{"MultiSelectOnTheBox", true, 0, {"Nubra Alimentos", "Razidora"}},
                                           DoubleClickCase{"SingleSelect", false, 1, {"Razidora"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ choosing by the keys

// Keys typed where the focus is, from the dialog as it shows (focus in the
// search box): the search box's Enter searches and, when several rows are
// left, the focus stays in the box, so Enter there searches again; kToGrid
// stands for the user moving to the grid. The arrow keys move the current
// row, also while the check-box column is hidden.
constexpr Qt::Key kToGrid = Qt::Key_unknown;
struct KeysCase {
    const char* name;
    bool multi;
    const char* typed; // into the search box first; nullptr: the grid is given the focus instead
    std::vector<Qt::Key> keys;
    QStringList expected;
};

void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class ChoosingByKeys : public ReportDialogFixture, public ::testing::WithParamInterface<KeysCase> { };

TEST_P(ChoosingByKeys, TheKeysReachTheRowTheUserMeans)
{
    const auto& c = GetParam();
    fill(c.multi ? QString::fromUtf8(kTresEmpresas)
                 : QStringLiteral("select codigo_empresa, nome_fantasia from nubra_fis.empresa where codigo_empresa < 100 "
                                  "order by codigo_empresa"),
         c.multi, 2, 2);
    const auto result = openAndDo([&](Dialog& d) {
        ASSERT_EQ(QApplication::focusWidget(), d.Word_Search);
        if (c.typed)
            QTest::keyClicks(d.Word_Search, QString::fromUtf8(c.typed));
        else
            d.cxGrid1DBTableView1->setFocus();
        for (Qt::Key k : c.keys) {
            if (!d.isVisible()) break;
            if (k == kToGrid)
                d.cxGrid1DBTableView1->setFocus();
            else
                QTest::keyClick(QApplication::focusWidget(), k);
        }
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChoosingByKeys,
    ::testing::Values(
        KeysCase{"EnterInTheBoxLeavingSeveralRowsSearchesAgainThenEnterInTheGridAccepts",
                 false,
                 "r",
                 {Qt::Key_Return, Qt::Key_Return, kToGrid, Qt::Key_Return},
                 {"Nubra Alimentos"}},
        KeysCase{"SingleSelectArrowDownThenEnter", false, nullptr, {Qt::Key_Down, Qt::Key_Return}, {"Razidora"}},
        KeysCase{"SearchArrowDownEnter", false, "r", {Qt::Key_Return, kToGrid, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, {"Vale Verde"}},
        KeysCase{"MultiSelectSearchSpaceDownSpaceEnter",
                 true,
                 "r",
                 {Qt::Key_Return, kToGrid, Qt::Key_Space, Qt::Key_Down, Qt::Key_Space, Qt::Key_Return},
                 {"Nubra Alimentos", "Razidora"}}),
    [](const auto& info) { return std::string(info.param.name); });

// -------------------------------------------------------------- column sizing

struct SizingCase {
    const char* name;
    const char* sql;
    bool multi;
    bool stretch;
    int columnsShown; // besides the check box
};

void PrintTo(const SizingCase& c, std::ostream* os) { *os << c.name; }

class Sizing : public ReportDialogFixture, public ::testing::WithParamInterface<SizingCase> { };

TEST_P(Sizing, ThreeColumnsOrFewerStretchFourOrMoreFitTheirContent)
{
    const auto& c = GetParam();
    fill(QString::fromUtf8(c.sql), c.multi, 1);
    const auto result = openAndDo([&](Dialog& d) {
        grid::GridTableView* v = d.cxGrid1DBTableView1;
        int shown = 0;
        int total = 0;
        for (int s = 0; s < Dialog::kSlots; ++s) {
            if (v->isColumnHidden(s)) continue;
            total += v->columnWidth(s);
            if (s > 0) ++shown;
        }
        EXPECT_EQ(shown, c.columnsShown);
        EXPECT_EQ(v->isColumnHidden(0), !c.multi);
        if (c.multi) {
            EXPECT_EQ(v->model()->headerData(0, Qt::Horizontal).toString(), QString());
        }
        EXPECT_EQ(v->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("CODIGO_EMPRESA"));
        // The choosers keep their row beside the case modes, active-flag boxes or not.
        EXPECT_EQ(d.Panel5->geometry().top(), 0);
        if (c.stretch) {
            EXPECT_EQ(total, v->viewport()->width());
            EXPECT_EQ(v->horizontalHeader()->sectionResizeMode(1), QHeaderView::Stretch);
        } else {
            EXPECT_EQ(v->horizontalHeader()->sectionResizeMode(1), QHeaderView::Interactive);
            // The company's long name is whole in its column.
            const int name = v->fontMetrics().horizontalAdvance(QStringLiteral("Razidora Serviços Contábeis S.A."));
            EXPECT_GE(v->columnWidth(2), name);
            EXPECT_GE(v->columnWidth(1), 50);
        }
        QTest::mouseClick(d.B_Cancela, Qt::LeftButton);
    });
    EXPECT_FALSE(result.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sizing,
    ::testing::Values(
        SizingCase{"SelAndTwo", "select 0 sel, codigo_empresa, razao_social from nubra_fis.empresa", true, true, 2},
        SizingCase{"ThreeAndTheActiveFlag", "select codigo_empresa, razao_social, cnpj, ativo from nubra_fis.empresa", false, true, 3},
        SizingCase{"Four", "select codigo_empresa, razao_social, cnpj, nome_fantasia from nubra_fis.empresa", false, false, 4},
        SizingCase{"SelAndThree", "select 0 sel, codigo_empresa, razao_social, cnpj from nubra_fis.empresa", true, false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------- failures in Open

enum class Then { Nothing, Accept, SelectAllAndAccept };

// A failure before the dialog is accepted gives no list; one after it, the
// list as filled up to the failure.
struct FailureCase {
    const char* name;
    const char* sql;
    bool multi;
    int resultField;
    Then then;
    bool shows;
    std::optional<QStringList> expected;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class FailureInOpen : public ReportDialogFixture, public ::testing::WithParamInterface<FailureCase> { };

TEST_P(FailureInOpen, IsSwallowedWithTheParametersResetAndTheListAsFarAsItGot)
{
    const auto& c = GetParam();
    fill(QString::fromUtf8(c.sql), c.multi, c.resultField);
    const auto result = openAndDo([&](Dialog& d) {
        if (c.then == Then::SelectAllAndAccept) QTest::mouseClick(d.b_SelecionarTodos, Qt::LeftButton);
        QTest::mouseClick(d.B_OK, Qt::LeftButton);
    });
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(shownAtAll, c.shows);
    expectReset(dlg.parametrosPesquisa());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(dlg.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureInOpen,
    ::testing::Values(
        FailureCase{"BadStatement", "select nada from lugar_nenhum", false, 1, Then::Nothing, false, std::nullopt},
        FailureCase{"MoreColumnsThanSlots", "select 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from dual", false, 1,
                    Then::Nothing, false, std::nullopt},
        FailureCase{"MoreColumnsThanSlotsBesidesSel", "select 0 sel, 1 a, 2 b, 3 c, 4 d, 5 e, 6 f, 7 g, 8 h, 9 i, 10 j, 11 k from dual",
                    true, 1, Then::Nothing, false, std::nullopt},
        FailureCase{"NullInTheReturnedColumn", "select codigo_empresa, null vazio from nubra_fis.empresa where codigo_empresa < 100", false,
                    2, Then::Accept, true, QStringList{}},
        FailureCase{"NullInATickedRow",
                    "select 0 sel, codigo_empresa, decode(codigo_empresa, 2, null, 'x') vazio from nubra_fis.empresa "
                    "where codigo_empresa < 100 order by codigo_empresa",
                    true, 2, Then::SelectAllAndAccept, true, QStringList{QStringLiteral("x")}},
        FailureCase{"ResultFieldBeyondTheColumns", "select codigo_empresa, nome_fantasia from nubra_fis.empresa where codigo_empresa < 100",
                    false, 5, Then::Accept, true, QStringList{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportDialogFixture, TheNextCallAfterAFailureWorks)
{
    fill(QStringLiteral("select nada from lugar_nenhum"));
    EXPECT_FALSE(openUnattended().has_value());
    fill(QStringLiteral("select codigo_empresa from nubra_fis.empresa where codigo_empresa = 1"));
    const auto result = openUnattended();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, QStringList{QStringLiteral("1")});
}

} // namespace
