// The per-line lookup of an import: the history statement with one parameter,
// through Query and the statement cache, beside the raw SQLite C API doing the
// same prepared lookup on the same ledger file.

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const QString& ledgerPath()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString p = dir.filePath(QStringLiteral("bench.db"));
        nubra::server::CreateOptions o;
        o.demo = true;
        nubra::server::createLedger(p, o);
        return p;
    }();
    return path;
}

void QueryWithStatementCache(benchmark::State& state)
{
    nubra::server::install();
    nubra::data::Database db(QStringLiteral("Data_Base"));
    db.setParams({QStringLiteral("SERVER NAME=") + ledgerPath()});
    db.open();
    const QString sql = QStringLiteral("SELECT id_historico FROM nubra_fis.historico WHERE codigo_historico = :codigo_historico ");
    qint64 code = 0, sum = 0;
    for (auto _ : state) {
        // As the import does it: a temporary query per line, released at once.
        nubra::data::Query q(QStringLiteral("Data_Base"));
        q.setSql(sql);
        q.paramByName(QStringLiteral("codigo_historico")).setAsFloat(double(101 + code++ % 12));
        q.open();
        sum += q.fieldByName(QStringLiteral("id_historico")).asInteger();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}

void RawSqlitePrepared(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(ledgerPath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, R"(SELECT ID_HISTORICO FROM "NUBRA_FIS.HISTORICO" WHERE CODIGO_HISTORICO = ?1)", -1, &st, nullptr);
    qint64 code = 0, sum = 0;
    for (auto _ : state) {
        sqlite3_bind_double(st, 1, double(101 + code++ % 12));
        if (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 0);
        sqlite3_reset(st);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
    sqlite3_finalize(st);
    sqlite3_close(db);
}

BENCHMARK(QueryWithStatementCache);
BENCHMARK(RawSqlitePrepared);

} // namespace

BENCHMARK_MAIN();
