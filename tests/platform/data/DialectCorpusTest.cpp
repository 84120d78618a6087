// Hostile text through the dialect's front end: every line of the corpora,
// as a statement of its own, is compiled for both drivers or refused with
// the server's error (never anything else, never a crash); inside a text
// literal it comes back byte for byte from both ledgers.

#include "DialectBackends.h"

#include "dialect/Compile.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/SqlTokenizer.h"
#include "postgres/PgEmitter.h"
#include "sqlite/SqliteEmitter.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nubra;
namespace dialect = nubra::data::dialect;
namespace sqlite = nubra::data::sqlite;
namespace postgres = nubra::data::postgres;
using test::Backend;

namespace {

QStringList corpusLines(const QString& file)
{
    QFile f(QStringLiteral(NUBRA_CORPUS_DIR "/") + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList out;
    for (const QByteArray& raw : f.readAll().split('\n'))
        if (!raw.isEmpty() && !raw.startsWith('#')) out << QString::fromUtf8(raw);
    return out;
}

QStringList everyLine()
{
    QStringList out;
    for (const QString& file : QDir(QStringLiteral(NUBRA_CORPUS_DIR)).entryList({QStringLiteral("*.txt")})) out << corpusLines(file);
    return out;
}

dialect::ColumnTypes columnsOf(const QString& table)
{
    if (table == QLatin1String("NUBRA_FIS.EMPRESA"))
        return {{QStringLiteral("CODIGO_EMPRESA"), dialect::Type::Number}, {QStringLiteral("RAZAO_SOCIAL"), dialect::Type::Text}};
    return {};
}

TEST(DialectCorpus, EveryLineCompilesOrIsRefusedWithTheServersError)
{
    const QStringList lines = everyLine();
    ASSERT_GT(lines.size(), 1000);
    const dialect::RoutineLookup routines = [](const QString& dotted) {
        return dotted == QLatin1String("NUBRA.PKG_NUBRA.GET_EMPRESA") ? QStringLiteral("nubra.pkg_nubra__get_empresa") : QString();
    };
    postgres::PgCatalog catalog;
    catalog.routines = routines;
    catalog.sequenceExists = [](const QString&) { return true; };
    int compiled = 0, refused = 0;
    for (const QString& line : lines) {
        for (const QString& sql : {line, QStringLiteral("SELECT * FROM nubra_fis.empresa WHERE razao_social = ") + line}) {
            for (int backend = 0; backend < 2; ++backend) {
                sqlite::SqliteEmitter sqliteEmitter(routines);
                postgres::PgEmitter pgEmitter(catalog);
                dialect::Emitter& emitter = backend == 0 ? static_cast<dialect::Emitter&>(sqliteEmitter) : pgEmitter;
                try {
                    const dialect::Translation t = dialect::compile(sql, routines, columnsOf, emitter);
                    ++compiled;
                    // What compiles is one statement: no second one smuggled in.
                    for (const data::SqlToken& tok : data::tokenizeSql(t.sql))
                        EXPECT_FALSE(tok.kind == data::SqlToken::Punct && tok.text == QLatin1String(";")) << sql.toStdString();
                } catch (const data::DatabaseError& e) {
                    ++refused;
                    EXPECT_TRUE(e.message().startsWith(QLatin1String("ORA-"))) << sql.toStdString() << " -> " << e.message().toStdString();
                } catch (const std::exception& e) {
                    ADD_FAILURE() << sql.toStdString() << " -> " << e.what();
                }
            }
        }
    }
    EXPECT_GT(compiled, 0);
    EXPECT_GT(refused, 0);
}

class DialectCorpusBackend : public ::testing::TestWithParam<Backend> {
protected:
    test::DialectBackend backend{GetParam()};
    std::unique_ptr<data::Database> db = backend.database(QStringLiteral("CORPUS"));
};

TEST_P(DialectCorpusBackend, TextLiteralsComeBackByteForByte)
{
    if (!db) return;
    const QStringList lines = corpusLines(QStringLiteral("blns.txt"));
    ASSERT_GT(lines.size(), 300);
    data::Query q(QStringLiteral("CORPUS"));
    for (const QString& line : lines) {
        QString literal = line;
        literal.replace(u'\'', QStringLiteral("''"));
        q.close();
        q.setSql(QStringLiteral("SELECT '") + literal + QStringLiteral("' X, LENGTH('") + literal + QStringLiteral("') N FROM dual"));
        try {
            q.open();
        } catch (const data::DatabaseError& e) {
            ADD_FAILURE() << line.toStdString() << " -> " << e.message().toStdString();
            continue;
        }
        ASSERT_FALSE(q.eof()) << line.toStdString();
        EXPECT_EQ(q.field(0).asString(), line) << line.toStdString();
        EXPECT_EQ(q.field(1).asInteger(), line.toUcs4().size()) << line.toStdString(); // characters, not UTF-16 units
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DialectCorpusBackend, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return std::string(test::backendName(info.param)); });

} // namespace
