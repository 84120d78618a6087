// Hostile search texts: every line of the naughty-strings list and of the SQL
// injection payload lists is typed into the search box of each dialog, in the
// case modes and operators that shape the statement. Each search must run,
// show exactly the rows that the plain comparison with the text as a bound
// value gives, and leave the ledger as it was.

#include "shell/ShellFixture.h"

#include "search/SearchStatement.h"
#include "shell/Library.h"

#include <nubra/search/PesquisaGlobal.h>
#include <nubra/search/PesquisaGlobal2.h>
#include <nubra/search/PesquisaGlobal5.h>
#include <nubra/search/PesquisaGlobal5Report.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <algorithm>

using namespace nubra;
using namespace nubra::test;

namespace {

// Every corpus line a user could type: comments and empty lines left out.
QStringList corpusLines()
{
    QStringList lines;
    const QString dir = QStringLiteral(NUBRA_CORPUS_DIR);
    for (const char* name :
         {"blns.txt", "sqli-Auth_Bypass.txt", "sqli-Generic_ErrorBased.txt", "sqli-Generic_SQLI.txt", "sqli-oracle.txt"}) {
        QFile f(dir + u'/' + QString::fromLatin1(name));
        // A missing file is recorded as a failure and the loop goes on with the others, as reading
        // it yields nothing.
        if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing corpus " << name;
        // Only the naughty-strings list has comment lines. In the payload lists a leading #
        // belongs to the text, since some SQL dialects start a comment with it, so those lines are
        // kept.
        const bool comments = QByteArray(name) == "blns.txt";
        for (const QByteArray& raw : f.readAll().split('\n')) {
            QString line = QString::fromUtf8(raw);
            // Removed before the test for emptiness, so that a blank line ending in CR LF counts
            // as empty.
            if (line.endsWith(u'\r')) line.chop(1);
            if (line.isEmpty() || (comments && line.startsWith(u'#'))) continue;
            lines << line;
        }
    }
    return lines;
}

struct Mode {
    const char* radio; // object name of the case-mode radio button
    search::CaseMode mode;
    // The operator's caption in UTF-8, used both to pick the entry in ComboBox2 and to build the
    // expected predicate.
    const char* operador;
};

// SetUp loads the corpus, stores part of it as rows and takes a checksum. A test then opens one
// dialog and searches for each line, comparing the grid with a separate query. TearDown takes the
// checksum again, so a search that altered a listed table fails the test even when its rows were
// right.
class SearchCorpus : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        shell::DBSync(host->handle());
        // Errors inside a shown dialog are recorded, not shown in the error window.
        shell::libraryApplication()->setExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                errors << QString::fromUtf8(ex.what());
            }
        });
        lines = corpusLines();
        // With few or no lines the loops below would pass without testing much, so a short corpus
        // stops the test here.
        ASSERT_GT(lines.size(), 1000);
        // Every fifth line is also data, twice, so searches find rows and a
        // match is never a single row (which would close the dialog at once).
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("INSERT INTO nubra_fis.historico (id_historico, codigo_historico, descricao) "
                                "VALUES (:id, :id, :d)"));
        // The first row gets id 1001. The statements in this file ask for ids above 1000, which
        // keeps rows with lower ids out of the comparison.
        int id = 1000;
        for (qsizetype i = 0; i < lines.size(); i += 5)
            for (int copy = 0; copy < 2; ++copy) {
                q.paramByName(QStringLiteral("id")).setAsInteger(++id);
                // Bound as a value, so quotes and SQL in the line are stored as they stand.
                q.paramByName(QStringLiteral("d")).setAsString(lines.at(i));
                q.execSQL();
            }
        // Taken after the inserts, so the rows added above belong to the state that must not
        // change.
        before = checksum();
    }

    void TearDown() override
    {
        // Must come before the base TearDown, because it still queries the database.
        EXPECT_EQ(checksum(), before) << "the ledger changed";
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
        ShellFixture::TearDown();
    }

    // Every row of every table the searches could reach, hashed.
    QByteArray checksum()
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const char* t :
             {"nubra_fis.empresa", "nubra_fis.filial", "nubra_fis.historico", "nubra_fis.conta_contabil", "nubra_fis.lancamento_contabil",
              "nubra_fis.item_lancamento_contabil", "nubra_fis.fechamento_contabil", "nubra.nubra_session", "nubra.constraint",
              "nubra.mensagem_erro", "nubra.papel", "nubra.parametro_servidor"}) {
            data::Query q(QStringLiteral("Host"));
            // A table name cannot be bound as a parameter; these come from the fixed list above.
            q.setSql(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(t));
            q.open();
            // The separator after each field keeps neighbours apart: "ab", "c" and "a", "bc" would
            // otherwise hash alike. The table name added after the rows marks where one table
            // ends.
            for (; !q.eof(); q.next())
                for (int c = 0; c < q.fieldCount(); ++c) h.addData(q.field(c).asString().toUtf8() + '\x1f');
            h.addData(QByteArrayView(t));
        }
        return h.result();
    }

    // The rows the plain comparison gives, the search text bound as a value.
    QStringList expected(const QString& expr, const search::Predicate& p)
    {
        // Only the expression and the comparison become part of the statement; the search text
        // stays in :v. With LIKE and %AB% the condition ends in UPPER(descricao) LIKE :v.
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("SELECT descricao FROM nubra_fis.historico WHERE id_historico > 1000 AND ") + expr + u' ' + p.comparison +
                 QStringLiteral(" :v"));
        q.paramByName(QStringLiteral("v")).setAsString(p.value);
        q.open();
        QStringList rows;
        for (; !q.eof(); q.next()) rows << q.field(0).asString();
        // Both sides are sorted, so order does not matter, but duplicates stay: a line stored
        // twice must also be shown twice.
        rows.sort();
        return rows;
    }

    // The rows the dialog's grid shows in the column titled title, all of them.
    static QStringList shown(QWidget* dialog, const QString& title)
    {
        QTableView* view = nullptr;
        for (QTableView* v : dialog->findChildren<QTableView*>())
            if (v->isVisible()) view = v;
        // An empty list would pass for a search without matches, so a missing grid, or a missing
        // column below, gives a marker row instead.
        if (!view) return {QStringLiteral("<no grid>")};
        QAbstractItemModel* m = view->model();
        while (m->canFetchMore({})) m->fetchMore({});
        int column = -1;
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == title) column = c;
        if (column < 0) return {QStringLiteral("<no column>")};
        QStringList rows;
        for (int r = 0; r < m->rowCount(); ++r) rows << m->index(r, column).data().toString();
        rows.sort();
        return rows;
    }

    static void click(QWidget* dialog, const char* name)
    {
        auto* b = dialog->findChild<QAbstractButton*>(QString::fromLatin1(name));
        // This leaves only the helper, not its caller, so the caller goes on after a missing
        // button.
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }

    // Types every line into the dialog's search box in each mode and checks
    // the rows; the search button is named button.
    void searchEveryLine(QWidget* dialog, const char* button, const std::vector<Mode>& modes)
    {
        auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Word_Search"));
        auto* fields = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        auto* operators = dialog->findChild<QComboBox*>(QStringLiteral("ComboBox2"));
        ASSERT_TRUE(box && fields && operators);
        // findText gives -1 for an unknown caption, which would clear the selection; the assertion
        // below catches that.
        fields->setCurrentIndex(fields->findText(QStringLiteral("Texto")));
        ASSERT_EQ(fields->currentText(), QStringLiteral("Texto"));
        int failures = 0;
        for (const Mode& m : modes) {
            click(dialog, m.radio);
            operators->setCurrentIndex(operators->findText(QString::fromUtf8(m.operador)));
            // The column has to be folded the same way as the text: upper with upper, lower with
            // lower, and neither for RadioIdentico.
            const QString expr = m.mode == search::CaseMode::Maiusculas ? QStringLiteral("Upper(descricao)")
                : m.mode == search::CaseMode::Minusculas                ? QStringLiteral("Lower(descricao)")
                                                                        : QStringLiteral("descricao");
            for (const QString& line : lines) {
                box->setText(line);
                click(dialog, button);
                // A search with a single match closes the dialog, after which the remaining lines
                // could not be tried. Storing the lines in pairs is meant to prevent it.
                ASSERT_TRUE(dialog->isVisible()) << "the search closed the dialog: " << line.toStdString();
                const QStringList want =
                    expected(expr, search::Predicado(QString::fromUtf8(m.operador), search::preparedText(line, m.mode)));
                const QStringList got = shown(dialog, QStringLiteral("Texto"));
                // All mismatches are counted, but only the first five are described, so a broad
                // failure does not flood the log.
                if (got != want && ++failures <= 5)
                    ADD_FAILURE() << m.radio << ' ' << m.operador << " [" << line.toStdString() << "]: " << got.size() << " rows shown, "
                                  << want.size() << " expected";
                // Each test compares this with modes times lines, so a loop that stopped early
                // cannot pass unnoticed.
                ++searches;
            }
        }
        EXPECT_EQ(failures, 0);
    }

    QStringList lines;
    QStringList errors;
    QByteArray before;
    int searches = 0;
};

// The caption "Texto" is what the tests look for in the field list and in the grid's header, so it
// must match in all three places.
const char* const kStatement = "SELECT descricao \"Texto\", codigo_historico \"Código\" FROM nubra_fis.historico "
                               "WHERE id_historico > 1000";

// Pairs each case mode with a different operator, covering three of each in three passes over the
// corpus instead of nine.
const std::vector<Mode> kModes = {
    {"RadioMaiuscula", search::CaseMode::Maiusculas, "Contendo"},
    {"RadioIdentico", search::CaseMode::Identico, "="},
    {"RadioMinuscula", search::CaseMode::Minusculas, "Iniciado"},
};

TEST_F(SearchCorpus, PesquisaGlobal5)
{
    // Created before Open, which blocks while the dialog is up. The callback has to end by
    // cancelling, or Open would not return; cancelling is also why the result is null.
    ModalDriver driver(
        [this](QWidget* d) {
            searchEveryLine(d, "B_Localiza", kModes);
            click(d, "B_Cancela");
        },
        300000);
    EXPECT_TRUE(
        Ex_F_PesquisaGlobal5()->Open(QString::fromUtf8(kStatement), 1, 1, 3, search::pgWordSearch, QStringLiteral("Texto")).isNull());
    EXPECT_EQ(searches, int(kModes.size() * lines.size()));
}

TEST_F(SearchCorpus, PesquisaGlobal2)
{
    ModalDriver driver(
        [this](QWidget* d) {
            // Takes Finalizado in place of the equality used in kModes, so the pattern with its
            // wildcard in front is searched as well.
            searchEveryLine(d, "B_Pesquisa", {kModes[0], {"RadioIdentico", search::CaseMode::Identico, "Finalizado"}});
            click(d, "B_Cancela");
        },
        300000);
    EXPECT_TRUE(Ex_F_PesquisaGlobal2()->Open(QString::fromUtf8(kStatement), 1, 1, 1, search::pgWordSearch).isNull());
    EXPECT_EQ(searches, int(2 * lines.size()));
}

TEST_F(SearchCorpus, PesquisaGlobal5Report)
{
    ModalDriver driver(
        [this](QWidget* d) {
            searchEveryLine(d, "B_Localiza", {kModes[0], kModes[1]});
            click(d, "B_Cancela");
        },
        300000);
    // A reference, so the assignments below set the dialog's own parameters, and they must come
    // before Open. Cancelling here gives an empty optional instead of a null value.
    search::TParametrosPesquisa& p = Ex_F_PesquisaGlobal5Report()->parametrosPesquisa();
    p.Sql = QString::fromUtf8(kStatement);
    p.DefaultField = 1;
    EXPECT_FALSE(Ex_F_PesquisaGlobal5Report()->Open().has_value());
    EXPECT_EQ(searches, int(2 * lines.size()));
}

// Has a loop of its own because searchEveryLine relies on field and operator lists, while this
// dialog is driven by radio buttons and the caller's :WordSearch condition.
TEST_F(SearchCorpus, PesquisaGlobal)
{
    search::PesquisaGlobal* d = Ex_F_PesquisaGlobal();
    d->Query().setSql(QStringLiteral("SELECT descricao \"Texto\" FROM nubra_fis.historico "
                                     "WHERE id_historico > 1000 AND UPPER(descricao) LIKE :WordSearch"));
    d->ResultField() = 1;
    d->WordSearch() = true;
    ModalDriver driver(
        [this](QWidget* dialog) {
            auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("Word_Search"));
            ASSERT_NE(box, nullptr);
            int failures = 0;
            // Each button comes with the pattern it should produce: for AB, the first gives %AB%
            // and the second AB%.
            for (const auto& [radio, pattern] : std::vector<std::pair<const char*, std::function<QString(const QString&)>>>{
                     {"RadioButton1", [](const QString& t) { return u'%' + t + u'%'; }},
                     {"RadioButton2", [](const QString& t) { return t + u'%'; }}}) {
                click(dialog, radio);
                for (const QString& line : lines) {
                    box->setText(line);
                    click(dialog, "B_Pesquisa");
                    const QString t = search::trimBlanks(line.toUpper());
                    // A % or _ inside the line is not escaped, so it acts as a wildcard here, and
                    // the dialog has to treat it the same way to show equal rows.
                    const QStringList want = expected(QStringLiteral("UPPER(descricao)"), {QStringLiteral("LIKE"), pattern(t)});
                    if (shown(dialog, QStringLiteral("Texto")) != want && ++failures <= 5)
                        ADD_FAILURE() << radio << " [" << line.toStdString() << "]";
                    ++searches;
                }
            }
            EXPECT_EQ(failures, 0);
            click(dialog, "B_Cancela");
        },
        300000);
    EXPECT_TRUE(d->Open().isNull());
    EXPECT_EQ(searches, int(2 * lines.size()));
}

} // namespace
