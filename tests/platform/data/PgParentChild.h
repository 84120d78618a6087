#pragma once
// The small keyed schema the PostgreSQL driver tests write into: a parent
// with row 1 and a child that refers to it, each constraint under a name of
// the server's form, so a refusal can be checked to name it. And the driver
// tests' fixture: a database of their own with that schema, open as "PG".

#include "support/PgTestDatabase.h"

#include "platform/data/Database.h"
#include "platform/data/Query.h"

#include <gtest/gtest.h>
#include <memory>

namespace nubra::test {

inline constexpr const char* kPgParentChild = "CREATE SCHEMA nubra; CREATE SCHEMA nubra_fis;"
                                              "CREATE TABLE nubra_fis.pai (id numeric CONSTRAINT \"PK_PAI_TESTE\" PRIMARY KEY);"
                                              "CREATE TABLE nubra_fis.filho (id numeric CONSTRAINT \"PK_FILHO_TST\" PRIMARY KEY,"
                                              " pai numeric NOT NULL CONSTRAINT \"FK_FILHO_PAI\" REFERENCES nubra_fis.pai (id),"
                                              " qtd numeric CONSTRAINT \"CK_FILHO_QTD\" CHECK (qtd > 0));"
                                              "INSERT INTO nubra_fis.pai VALUES (1);";

// Without a cluster pg stays empty; each test skips on that itself.
class PgDriverFixture : public ::testing::Test {
protected:
    // Tables of the test's own beside the parent and child.
    virtual QString moreSchema() const { return QString(); }

    void SetUp() override
    {
        pg = PgTestDatabase::create();
        if (!pg) return;
        pg->exec(QString::fromUtf8(kPgParentChild));
        if (const QString more = moreSchema(); !more.isEmpty()) pg->exec(more);
        db = pg->database(QStringLiteral("PG"));
    }
    void TearDown() override
    {
        db.reset();
        pg.reset();
    }

    void run(const QString& sql)
    {
        data::Query q(QStringLiteral("PG"));
        q.setSql(sql);
        q.execSQL();
    }
    // The first column of the first row as text; "<none>" without a row.
    QString one(const QString& sql)
    {
        data::Query q(QStringLiteral("PG"));
        q.setSql(sql);
        q.open();
        return q.eof() ? QStringLiteral("<none>") : q.field(0).value().toText();
    }

    std::unique_ptr<PgTestDatabase> pg;
    std::unique_ptr<data::Database> db;
};

} // namespace nubra::test
