#pragma once
// The backends the dialect's case tables run on, from one source: the
// embedded ledger (a demo ledger file) and PostgreSQL (a database of its own
// holding copies of the demo tables the cases read, and a stand-in for the one
// package function they call).

#include "support/PgTestDatabase.h"
#include "support/TestLedger.h"

#include "platform/data/DateTime.h"
#include "platform/data/Query.h"

#include <QStringList>
#include <QLocale>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace nubra::test {

// The demo tables the cases read, copied with their rows in file order (so
// that the row identities count 1, 2, ... on both backends).
inline void copyDemoTables(PgTestDatabase& pg)
{
    TestLedger ledger;
    auto source = ledger.database(QStringLiteral("DEMO_SOURCE"));
    pg.exec(QStringLiteral("CREATE SCHEMA nubra; CREATE SCHEMA nubra_fis;"));
    for (const char* table :
         {"nubra_fis.empresa", "nubra_fis.historico", "nubra_fis.fechamento_contabil", "nubra_fis.conta_contabil", "nubra.constraint"}) {
        data::Query q(QStringLiteral("DEMO_SOURCE"));
        q.setSql(QStringLiteral("SELECT * FROM %1 ORDER BY ROWID").arg(QLatin1String(table)));
        q.open();
        std::vector<data::DataType> types(size_t(q.fieldCount()), data::DataType::Null);
        std::vector<std::vector<data::Value>> rows;
        for (; !q.eof(); q.next()) {
            std::vector<data::Value> row;
            for (int i = 0; i < q.fieldCount(); ++i) {
                row.push_back(q.field(i).value());
                if (types[size_t(i)] == data::DataType::Null) types[size_t(i)] = row.back().type();
            }
            rows.push_back(std::move(row));
        }
        const QString schema = QString::fromLatin1(table).section(u'.', 0, 0);
        const QString name = QStringLiteral("%1.\"%2\"").arg(schema, QString::fromLatin1(table).section(u'.', 1));
        QStringList columns;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const data::DataType t = types[size_t(i)];
            const char* type = t == data::DataType::Integer || t == data::DataType::Float ? "numeric"
                : t == data::DataType::DateTime                                           ? "timestamp(0)"
                                                                                          : "text";
            columns << QStringLiteral("\"%1\" %2").arg(q.fieldName(i).toLower(), QLatin1String(type));
        }
        pg.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(name, columns.join(QStringLiteral(", "))));
        // One statement a table: the rows in file order, one round trip.
        QStringList tuples;
        for (const auto& row : rows) {
            QStringList values;
            for (const data::Value& v : row) {
                switch (v.type()) {
                case data::DataType::Null: values << QStringLiteral("NULL"); break;
                case data::DataType::Integer:
                case data::DataType::Float: values << QString::number(v.toFloat(), 'g', QLocale::FloatingPointShortest); break;
                case data::DataType::DateTime: values << QStringLiteral("'%1'").arg(data::isoFromDays(v.toDateTime())); break;
                case data::DataType::Text: values << QStringLiteral("'%1'").arg(v.toText().replace(u'\'', QStringLiteral("''"))); break;
                }
            }
            tuples << u'(' + values.join(QStringLiteral(", ")) + u')';
        }
        if (!tuples.isEmpty()) pg.exec(QStringLiteral("INSERT INTO %1 VALUES %2").arg(name, tuples.join(QStringLiteral(", "))));
    }
    // The company of the session, as the ledger's package keeps it.
    pg.exec(QStringLiteral("CREATE FUNCTION nubra.pkg_nubra__get_empresa() RETURNS numeric LANGUAGE sql AS "
                           "$$ SELECT CAST(NULLIF(current_setting('nubra.empresa', true), '') AS numeric) $$"));
}

// A database with the demo tables on the given backend; null when the test
// was skipped (no PostgreSQL cluster).
class DialectBackend {
public:
    explicit DialectBackend(Backend b) : backend_(b) { }

    std::unique_ptr<data::Database> database(const QString& alias)
    {
        if (backend_ == Backend::Sqlite) {
            ledger_.emplace();
            return ledger_->database(alias);
        }
        pg_ = PgTestDatabase::create();
        if (!pg_) return nullptr;
        copyDemoTables(*pg_);
        return pg_->database(alias);
    }

private:
    Backend backend_;
    std::optional<TestLedger> ledger_;
    std::unique_ptr<PgTestDatabase> pg_;
};

} // namespace nubra::test
