// F_PesquisaGlobal driven as a user would: the search box and its modes
// filling :WordSearch, title clicks, the keys of the grid and of the search
// panel, the accepted row's values, and the failures a caller or user meets.

#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include "search/TF_PesquisaGlobal.h"

#include "platform/data/Query.h"
#include "platform/grid/GridTableView.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Guard.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace nubra;
using namespace nubra::search;

namespace {

// A caller's statement with the search parameter where the pattern goes.
const QString kNomes =
    QStringLiteral("SELECT * FROM (SELECT 'Bruno Lima' NOME, 1 CODIGO FROM dual UNION ALL SELECT 'Abel Nunes', 2 FROM dual "
                   "UNION ALL SELECT 'Conceição', 3 FROM dual UNION ALL SELECT 'D''Avila Ltda', 4 FROM dual "
                   "UNION ALL SELECT 'Ana Abreu', 5 FROM dual UNION ALL SELECT NULL, 6 FROM dual)");
// NOME is uppered here, so the bound pattern has to be upper case too. A null NOME never satisfies
// LIKE, so row 6 of kNomes drops out wherever this line is added.
const QString kFiltro = QStringLiteral("WHERE UPPER(NOME) LIKE :WordSearch");

// The five names that are not null, in the order kNomes produces them. Tests compare whole lists,
// so a change of names or order in kNomes must be repeated here.
const QStringList kTodosComNome{QStringLiteral("Bruno Lima"), QStringLiteral("Abel Nunes"), QStringLiteral("Conceição"),
                                QStringLiteral("D'Avila Ltda"), QStringLiteral("Ana Abreu")};

// Each test gets one dialog, which it may open several times to see what carries over between
// calls. A test sets the statement with prepare, then passes open the user's actions. Values seen
// while the dialog is up are copied into locals and checked after it closes.
class PesquisaGlobalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Exceptions that reach the application's handler become text in errors, so a test can
        // demand that none came or look for a particular message.
        app.setExceptionHandler([this](std::exception_ptr e) { errors << toolkit::exceptionText(e); });
    }
    void TearDown() override
    {
        // dlg is still alive here, as members are destroyed after TearDown. What counts is that it
        // is hidden, not that it is gone.
        EXPECT_TRUE(test::visibleWindows().empty()) << "a window was left open";
        // Qt stacks override cursors, so one wait cursor not restored, for instance after a failed
        // search, would still be found here.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // Call it before open. resultField counts from 1: with kNomes, 1 makes Open return NOME and 2
    // makes it return CODIGO. Pass wordSearch as false when the statement has no :WordSearch
    // parameter.
    void prepare(const QStringList& sql, bool wordSearch = true, int resultField = 1)
    {
        dlg->Query().setSql(sql);
        dlg->ResultField() = resultField;
        dlg->WordSearch() = wordSearch;
    }

    // Runs Open with the user's actions done while the dialog is up. A
    // dialog the actions left open is cancelled, so a test never hangs.
    data::Value open(const std::function<void(TF_PesquisaGlobal&)>& act)
    {
        // Reset on each call, because some tests open the dialog twice and the flag must describe
        // the latest call.
        leftOpen = false;
        // The driver has to exist before Open, which blocks until the dialog closes; the callback
        // runs while it is up.
        test::ModalDriver driver([&](QWidget* w) {
            EXPECT_EQ(w, dlg.get());
            // Keys and shortcuts go where the focus is only once the window is active.
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
            act(*dlg);
            if (dlg->isVisible()) {
                // Tells a dialog closed by the action under test from one closed by the reject
                // below. Both can end in a null result, so tests of closing check this flag as
                // well.
                leftOpen = true;
                dlg->reject();
            }
        });
        data::Value v = dlg->Open();
        // If the dialog had never come up, the expectations inside act would not have run and
        // their absence would look like success.
        EXPECT_TRUE(driver.acted());
        return v;
    }

    // The rows as the grid shows them, in one column.
    QStringList shown(int column = 0)
    {
        // The model hands over rows in portions and rowCount covers just those fetched so far, so
        // everything is fetched before counting.
        QAbstractItemModel* m = dlg->DBGrid1->model();
        while (m->canFetchMore({})) m->fetchMore({});
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->index(r, column).data().toString();
        return out;
    }
    // The value now bound to the parameter, wildcards included, such as %AB% after a search for
    // "ab" in the default mode.
    QString pattern() const { return dlg->Query().paramByName(QStringLiteral("WordSearch")).value().toText(); }

    // Typed key by key; letters outside ASCII come as key events with their text.
    void type(const QString& text)
    {
        // Goes through UTF-16 units one at a time, which suits the accented letters used here; a
        // character outside the basic plane would arrive as two events.
        for (const QChar ch : text) {
            if (ch.unicode() < 128)
                QTest::keyClick(dlg->Word_Search, char(ch.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, dlg->Word_Search, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
    void key(QWidget* w, Qt::Key k) { QTest::keyClick(w, k); }
    void clickTitle(int section)
    {
        // The header is a scroll area, so the click must go to its viewport, at the middle of the
        // section in viewport coordinates. Clicking near an edge could start a resize instead of a
        // sort.
        QHeaderView* h = dlg->DBGrid1->horizontalHeader();
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    void goToRow(int row)
    {
        // Counts from the row that is current at the time, so it reaches the given index only when
        // the first row is current, as after opening. goToRow(2) then lands on Conceição, code 3.
        grid::GridTableView* g = dlg->DBGrid1;
        g->setFocus();
        for (int i = 0; i < row; ++i) key(g, Qt::Key_Down);
    }

    // Declaration order matters from here on: the ledger, the database and the application are
    // built before dlg and destroyed after it, so the dialog never outlives what it works with.
    test::TestLedger ledger;
    std::unique_ptr<data::Database> db = ledger.database(QStringLiteral("Data_Base"));
    toolkit::Application app;
    // Collects the messages raised during a test with their text and icon, in order.
    test::RecordedMessages messages;
    QStringList errors;
    std::unique_ptr<TF_PesquisaGlobal> dlg = std::make_unique<TF_PesquisaGlobal>();
    bool leftOpen = false;
};

// Checks the dialog as constructed, without opening it or running a statement.
TEST_F(PesquisaGlobalTest, BuildsAsDesigned)
{
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Pesquisa "));
    EXPECT_EQ(dlg->size(), QSize(426, 336));
    EXPECT_EQ(dlg->B_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dlg->B_Cancela->text(), QStringLiteral("&Cancela"));
    EXPECT_EQ(dlg->B_Pesquisa->text(), QStringLiteral("&Pesquisar"));
    EXPECT_EQ(dlg->Panel1->height(), 62);
    EXPECT_EQ(dlg->Word_Search->width(), 311);
    // The default mode is the one that puts a wildcard on both sides, which is why the first
    // search at show binds %%.
    EXPECT_TRUE(dlg->RadioButton1->isChecked());
    EXPECT_EQ(dlg->RadioButton2->toolTip(), QStringLiteral("Considera o início do campo para executar a pesquisa"));
    EXPECT_TRUE(dlg->RadioButton3->font().italic());
    EXPECT_EQ(dlg->Pesquisar1->text(), QStringLiteral("&Pesquisar"));
    EXPECT_EQ(dlg->Pesquisar1->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(dlg->Pesquisar2->text(), QStringLiteral("&Localizar"));
    // Return and the keypad's Enter are different keys to Qt, so the action needs a shortcut for
    // each.
    EXPECT_TRUE(dlg->OK1->shortcuts().contains(QKeySequence(Qt::Key_Return)));
    EXPECT_TRUE(dlg->OK1->shortcuts().contains(QKeySequence(Qt::Key_Enter)));
    EXPECT_EQ(dlg->Cancela1->shortcut(), QKeySequence(Qt::Key_Escape));
    EXPECT_TRUE(dlg->N1->isSeparator());
}

struct ModeCase {
    const char* name;
    // A pointer to member, because the table of cases is built before any dialog exists; the test
    // applies it to the open dialog.
    QRadioButton* TF_PesquisaGlobal::*mode;
    const char* typed;
    // The bound value expected after trimming, uppering and adding the wildcards of the mode.
    const char* pattern;
    QStringList rows;
};

// Without this, the test framework would print the bytes of the struct when a case fails.
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class PesquisaGlobalModes : public PesquisaGlobalTest, public ::testing::WithParamInterface<ModeCase> { };

// Enter in the search box searches with the typed text as the parameter's
// value only: quotes and SQL-looking text are compared literally.
TEST_P(PesquisaGlobalModes, EnterSearchesWithThePatternOfTheMode)
{
    const ModeCase& c = GetParam();
    prepare({kNomes, kFiltro});
    QStringList rows;
    QString bound;
    open([&](TF_PesquisaGlobal& d) {
        // Clicking the button can take the focus away from the box, so the focus is put back
        // before typing.
        QTest::mouseClick(d.*c.mode, Qt::LeftButton);
        d.Word_Search->setFocus();
        type(QString::fromUtf8(c.typed));
        key(d.Word_Search, Qt::Key_Return);
        bound = pattern();
        rows = shown();
        // The search moves the focus to the grid, so a second Enter accepts the row instead of
        // searching again.
        EXPECT_TRUE(d.DBGrid1->hasFocus());
    });
    EXPECT_EQ(bound, QString::fromUtf8(c.pattern));
    EXPECT_EQ(rows, c.rows);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// " ab " becomes AB%, which finds Abel Nunes but not Ana Abreu, where AB comes later; %AB% finds
// both. The last case would bring back every row if its text became part of the statement, but as
// a value it matches none. The names serve as test name suffixes, so they must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Modes, PesquisaGlobalModes,
    ::testing::Values(ModeCase{"IniciadoPorTrimsAndUppers", &TF_PesquisaGlobal::RadioButton2, " ab ", "AB%", {"Abel Nunes"}},
                      ModeCase{"ConteudoBothSides", &TF_PesquisaGlobal::RadioButton1, "ab", "%AB%", {"Abel Nunes", "Ana Abreu"}},
                      ModeCase{"FinalizadoPor", &TF_PesquisaGlobal::RadioButton3, "ltda", "%LTDA", {"D'Avila Ltda"}},
                      ModeCase{"AccentsUppered", &TF_PesquisaGlobal::RadioButton1, "ção", "%ÇÃO%", {"Conceição"}},
                      ModeCase{"SingleQuoteLiteral", &TF_PesquisaGlobal::RadioButton1, "d'a", "%D'A%", {"D'Avila Ltda"}},
                      ModeCase{"SqlLookingTextLiteral", &TF_PesquisaGlobal::RadioButton1, "' OR '1'='1", "%' OR '1'='1%", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty text between two wildcards gives %%, which matches any string but not null, so five of
// the six rows appear.
TEST_F(PesquisaGlobalTest, AtShowTheEmptyTextMatchesEveryNonNullValue)
{
    prepare({kNomes, kFiltro});
    QString bound;
    QStringList rows;
    bool focusInBox = false;
    open([&](TF_PesquisaGlobal& d) {
        bound = pattern();
        rows = shown();
        focusInBox = d.Word_Search->hasFocus();
        // Leaves "abel" in the box and %ABEL% in the parameter, so the second call below can show
        // that both start afresh.
        type(QStringLiteral("abel"));
        key(d.Word_Search, Qt::Key_Return);
    });
    EXPECT_EQ(bound, QStringLiteral("%%"));
    EXPECT_EQ(rows, kTodosComNome);
    EXPECT_TRUE(focusInBox);
    // The next call starts with an empty search box again.
    open([&](TF_PesquisaGlobal& d) {
        // prepare is not repeated: the second call runs on the statement set for the first.
        EXPECT_TRUE(d.Word_Search->text().isEmpty());
        EXPECT_EQ(pattern(), QStringLiteral("%%"));
    });
}

// A title click rebuilds the statement with another ordering. The rows must change order while the
// search condition and its bound value stay in force.
TEST_F(PesquisaGlobalTest, TitleClicksOnOneColumnAscendingDescendingAscending)
{
    prepare({kNomes, kFiltro});
    std::vector<QStringList> orders;
    open([&](TF_PesquisaGlobal& d) {
        // The pattern %A% leaves out Conceição, since its Ã is not equal to A in this comparison.
        // Four rows remain, with codes 1, 2, 4 and 5.
        type(QStringLiteral("a")); // every name with an "a": the condition must survive
        key(d.Word_Search, Qt::Key_Return);
        for (int i = 0; i < 3; ++i) {
            clickTitle(0);
            orders.push_back(shown());
        }
        clickTitle(1);
        orders.push_back(shown(1));
    });
    const QStringList asc{QStringLiteral("Abel Nunes"), QStringLiteral("Ana Abreu"), QStringLiteral("Bruno Lima"),
                          QStringLiteral("D'Avila Ltda")};
    const QStringList desc{asc.rbegin(), asc.rend()};
    // An assertion rather than an expectation, because the lines below index into orders.
    ASSERT_EQ(orders.size(), 4u);
    EXPECT_EQ(orders[0], asc);
    EXPECT_EQ(orders[1], desc);
    EXPECT_EQ(orders[2], asc);
    // Another title starts ascending.
    EXPECT_EQ(orders[3], (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("5")}));
    EXPECT_TRUE(messages.shown.empty());
}

// The statement already sorts ascending by the column clicked, so the first click takes that
// ordering away instead of adding one. It has no :WordSearch parameter, hence the false.
TEST_F(PesquisaGlobalTest, CallersOrderingByTheClickedColumnGoesOnTheFirstClick)
{
    prepare({kNomes, QStringLiteral("ORDER BY \"NOME\"")}, false);
    QStringList before;
    QStringList after;
    QString sql;
    open([&](TF_PesquisaGlobal& d) {
        before = shown();
        clickTitle(0);
        after = shown();
        sql = d.Query().sqlText();
    });
    // Oracle puts nulls last in an ascending sort, so the first row is a name.
    EXPECT_EQ(before.first(), QStringLiteral("Abel Nunes"));
    // The rows come back in the statement's own order, and no ordering is left.
    EXPECT_EQ(after.mid(0, 5), kTodosComNome);
    EXPECT_FALSE(sql.contains(QStringLiteral("order by"), Qt::CaseInsensitive)) << sql.toStdString();
}

// The rebuilt statement needs its parameter bound again. Two clicks give descending order, so Ana
// Abreu comes before Abel Nunes, and the pattern must still be A% and not %%.
TEST_F(PesquisaGlobalTest, TitleClickKeepsTheSearchPattern)
{
    prepare({kNomes, kFiltro});
    QString bound;
    QStringList rows;
    open([&](TF_PesquisaGlobal& d) {
        QTest::mouseClick(d.RadioButton2, Qt::LeftButton);
        d.Word_Search->setFocus();
        type(QStringLiteral("a"));
        key(d.Word_Search, Qt::Key_Return);
        clickTitle(0);
        clickTitle(0);
        bound = pattern();
        rows = shown();
    });
    EXPECT_EQ(bound, QStringLiteral("A%"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Ana Abreu"), QStringLiteral("Abel Nunes")}));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(PesquisaGlobalTest, StatementThatNoLongerRunsAfterTheClickRunsTheOldOne)
{
    // "order by" inside a text of the condition: the rebuilt statement cuts
    // the text in two and the server refuses it.
    const QStringList sql{kNomes, kFiltro + QStringLiteral(" AND 'sem order by' IS NOT NULL")};
    // The added condition is true for every row, so the first run shows the five names and only
    // the click can make the statement fail.
    prepare(sql);
    QStringList rows;
    QStringList after;
    bool stillOpen = false;
    open([&](TF_PesquisaGlobal& d) {
        rows = shown();
        clickTitle(0);
        after = shown();
        stillOpen = d.isVisible();
        // The caller's lines are back as they were given, not just a statement that happens to
        // run.
        EXPECT_EQ(d.Query().sql(), sql);
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Erro no filtro!"));
    EXPECT_EQ(messages.shown[0].icon, toolkit::MessageIcon::Error);
    EXPECT_EQ(after, rows);
    // Comparing after with rows would also succeed if both were empty, so the number of rows is
    // checked too.
    EXPECT_EQ(after.size(), 5);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(errors.isEmpty()) << "the silent abort is never shown";
}

TEST_F(PesquisaGlobalTest, ResultsOfTheLastAcceptedRowSurviveACancelledCall)
{
    prepare({kNomes, kFiltro}, true, 2);
    const data::Value v = open([&](TF_PesquisaGlobal& d) {
        // Two steps down from Bruno Lima reach Conceição, code 3. The result field is 2, so Open
        // returns the code.
        goToRow(2);
        key(d.DBGrid1, Qt::Key_Return);
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(v, data::Value::integer(3));
    EXPECT_EQ(dlg->GetResults(1), data::Value::text(QStringLiteral("Conceição")));
    EXPECT_EQ(dlg->GetResults(2), data::Value::integer(3));

    prepare({kNomes, kFiltro}, true, 2);
    const data::Value cancelled = open([&](TF_PesquisaGlobal& d) {
        // Moves to Abel Nunes, code 2, before cancelling. Had the cancelled call stored its row,
        // GetResults would give 2 below instead of 3.
        goToRow(1);
        key(d.DBGrid1, Qt::Key_Escape);
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(cancelled.isNull());
    EXPECT_EQ(dlg->GetResults(1), data::Value::text(QStringLiteral("Conceição")));
    EXPECT_EQ(dlg->GetResults(2), data::Value::integer(3));
    // Columns count from 1 and the statement has two, so 0 and 3 are the nearest positions outside
    // the row.
    EXPECT_THROW(dlg->GetResults(0), std::out_of_range);
    EXPECT_THROW(dlg->GetResults(3), std::out_of_range);
}

TEST_F(PesquisaGlobalTest, GetResultsBeforeAnyAcceptedCallIsACallersError)
{
    EXPECT_THROW(dlg->GetResults(1), std::out_of_range);
    prepare({kNomes, kFiltro});
    // A cancelled call does not count as accepted, so GetResults must still throw after it.
    open([&](TF_PesquisaGlobal& d) { d.B_Cancela->click(); });
    try {
        dlg->GetResults(1);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Nenhuma pesquisa foi aceita: não há valores a devolver."));
    }
}

TEST_F(PesquisaGlobalTest, DoubleClickAcceptsTheClickedRow)
{
    prepare({kNomes, kFiltro}, true, 2);
    const data::Value v = open([&](TF_PesquisaGlobal& d) {
        grid::GridTableView* g = d.DBGrid1;
        EXPECT_EQ(shown().size(), 5); // every row read, as the view does while it lays out
        // Row index 3 is the fourth row, D'Avila Ltda with code 4. Its rectangle is valid only
        // once the view has laid the row out.
        const QRect cell = g->visualRect(g->model()->index(3, 0));
        EXPECT_TRUE(cell.isValid());
        const QPoint at = cell.center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(v, data::Value::integer(4));
    EXPECT_EQ(dlg->GetResults(1), data::Value::text(QStringLiteral("D'Avila Ltda")));
}

TEST_F(PesquisaGlobalTest, OkOnAnEmptyResultReturnsNull)
{
    prepare({kNomes, kFiltro});
    const data::Value v = open([&](TF_PesquisaGlobal& d) {
        type(QStringLiteral("zzz"));
        key(d.Word_Search, Qt::Key_Return);
        EXPECT_TRUE(shown().isEmpty());
        // OK counts as accepting even with no current row: GetResults(1) then gives null, where
        // after a cancelled call alone it throws.
        d.B_OK->click();
    });
    EXPECT_FALSE(leftOpen);
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(dlg->GetResults(1).isNull());
}

// Where the focus is, what the key does: the grid's menu acts only in the
// grid, the search panel's Enter searches.
struct KeyCase {
    const char* name;
    bool inGrid;
    Qt::Key key;
    // The key itself closed the dialog, as opposed to the helper's reject.
    bool closed;
    bool accepted;
    // Checked only where the dialog stays open, since a closed one has no rows to look at.
    bool searched;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class PesquisaGlobalKeys : public PesquisaGlobalTest, public ::testing::WithParamInterface<KeyCase> { };

TEST_P(PesquisaGlobalKeys, ActOnlyWhereTheyBelong)
{
    const KeyCase& c = GetParam();
    prepare({kNomes, kFiltro}, true, 2);
    QStringList rows;
    const data::Value v = open([&](TF_PesquisaGlobal& d) {
        // Typed but not yet searched, so the row count tells what the key did: one row, Abel
        // Nunes, after a search and five without one.
        type(QStringLiteral("abel"));
        // The two widgets have different types, so one is cast to give the conditional a common
        // type.
        QWidget* target = c.inGrid ? static_cast<QWidget*>(d.DBGrid1) : d.Word_Search;
        target->setFocus();
        key(target, c.key);
        if (d.isVisible()) rows = shown();
    });
    EXPECT_EQ(!leftOpen, c.closed);
    // The result field is CODIGO, which no row has as null, so a null result can only mean that
    // nothing was accepted.
    EXPECT_EQ(!v.isNull(), c.accepted);
    if (!c.closed) {
        EXPECT_EQ(rows.size() == 1, c.searched) << rows.join(u',').toStdString();
    }
}

// The same key appears with both focuses because its effect depends on them: Return accepts in the
// grid but searches in the box, and Escape closes the dialog only from the grid.
INSTANTIATE_TEST_SUITE_P(Keys, PesquisaGlobalKeys,
                         ::testing::Values(KeyCase{"F3InGridSearches", true, Qt::Key_F3, false, false, true},
                                           KeyCase{"EnterInGridAccepts", true, Qt::Key_Return, true, true, false},
                                           KeyCase{"EscInGridCancels", true, Qt::Key_Escape, true, false, false},
                                           KeyCase{"F3InSearchBoxDoesNothing", false, Qt::Key_F3, false, false, false},
                                           KeyCase{"EnterInSearchBoxSearches", false, Qt::Key_Return, false, false, true},
                                           KeyCase{"KeypadEnterInSearchBoxSearches", false, Qt::Key_Enter, false, false, true},
                                           KeyCase{"EscInSearchBoxDoesNothing", false, Qt::Key_Escape, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobalTest, WithoutWordSearchThePanelIsHiddenAndF3DoesNothing)
{
    prepare({kNomes}, false);
    QStringList rows;
    bool gridFocus = false;
    // The starting values of panelShown and gridFocus are the opposite of what is expected, so the
    // test fails if the actions never run.
    bool panelShown = true;
    open([&](TF_PesquisaGlobal& d) {
        panelShown = d.Panel1->isVisible();
        gridFocus = d.DBGrid1->hasFocus();
        key(d.DBGrid1, Qt::Key_F3);
        rows = shown();
    });
    EXPECT_FALSE(panelShown);
    EXPECT_TRUE(gridFocus);
    EXPECT_FALSE(dlg->Pesquisar1->isEnabled());
    // No LIKE condition applies here, so the row with the null name is shown as well.
    EXPECT_EQ(rows.size(), 6);
    EXPECT_TRUE(errors.isEmpty());
}

struct ShowFailure {
    const char* name;
    const char* statement;
    const char* message; // part of the text shown
};

void PrintTo(const ShowFailure& c, std::ostream* os) { *os << c.name; }

class PesquisaGlobalShowFailures : public PesquisaGlobalTest, public ::testing::WithParamInterface<ShowFailure> { };

// The caller's menu handler runs Open through the guard: the error reaches
// the application's handler and no dialog stays on screen.
TEST_P(PesquisaGlobalShowFailures, ReachTheApplicationsHandler)
{
    const ShowFailure& c = GetParam();
    prepare({QString::fromUtf8(c.statement)});
    bool returned = false;
    // No driver is set up to close a dialog, so Open has to fail before it starts waiting for the
    // user.
    toolkit::guarded([&] {
        dlg->Open();
        returned = true;
    });
    EXPECT_FALSE(returned);
    // Exactly one report: the same error must not reach the handler twice.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.message))) << errors[0].toStdString();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_FALSE(dlg->Query().active());
}

// The first statement would run on the server but lacks the parameter; the second has it but names
// a table that does not exist, which Oracle reports as ORA-00942.
INSTANTIATE_TEST_SUITE_P(Failures, PesquisaGlobalShowFailures,
                         ::testing::Values(ShowFailure{"StatementWithoutWordSearch", "SELECT 'x' NOME FROM dual",
                                                       "A instrução da pesquisa não tem o parâmetro WordSearch."},
                                           ShowFailure{"StatementTheServerRefuses",
                                                       "SELECT NOME FROM nubra_fis.sem_tabela WHERE NOME LIKE :WordSearch", "ORA-00942"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PesquisaGlobalTest, ResultFieldOutsideTheRowReachesTheCaller)
{
    // The statement has two columns, so field 3 passes unnoticed until a row is accepted and its
    // value is needed.
    prepare({kNomes, kFiltro}, true, 3);
    // The helper open expects a value back from Open, so this test uses a driver of its own.
    test::ModalDriver driver([&](QWidget*) { dlg->B_OK->click(); });
    EXPECT_THROW(dlg->Open(), std::out_of_range);
    EXPECT_FALSE(dlg->Query().active());
    // The failed call leaves no values behind, not even for column 1, which the row does have.
    EXPECT_THROW(dlg->GetResults(1), std::out_of_range);
}

} // namespace
