// Batches of writes inside a transaction, in libpq's pipeline mode: chunks of
// runs under one savepoint each. While the server works through one chunk
// the next is bound, so the two sides overlap; a chunk is sent only once the
// one before it has answered, so a failure is always handled before anything
// after it reaches the server. A chunk of runs of a one-row INSERT goes as
// multi-row INSERTs under the same savepoint; when one is refused the chunk
// is taken back and replayed run by run like any other failed chunk, so the
// outcomes are the single statements' own.

#include "PgConnection.h"

#include <algorithm>

namespace nubra::data::postgres {

namespace {

// Small enough that the answers of a chunk never fill the socket while the
// next is being bound or sent.
constexpr size_t kChunk = 256;

} // namespace

void PgConnection::executeBatch(int runs, const std::function<std::vector<PgCall>(int)>& collect, const BatchOutcome& outcome,
                                PgRowsBatch* rows)
{
    claim(nullptr);
    std::vector<std::vector<PgCall>> chunk, flying;
    chunk.reserve(kChunk);
    int first = 0, flyingFirst = 0;
    bool flyingSent = false;
    // The chunk in flight: its answers, then its outcomes.
    auto land = [&]() {
        if (flying.empty()) return true;
        const bool whole = readChunk(flyingSent);
        const bool goOn = tellChunk(flyingFirst, flying, whole, outcome);
        flying.clear();
        return goOn;
    };
    auto launch = [&]() {
        flying.swap(chunk);
        chunk.clear();
        flyingFirst = first;
        flyingSent = sendChunk(flying, rows);
    };
    try {
        for (int k = 0; k < runs; ++k) {
            std::vector<PgCall> calls;
            try {
                calls = collect(k);
            } catch (const DataAccessError& e) {
                // A run that cannot even be bound: the ones before it are told first.
                if (!land()) return;
                if (!chunk.empty()) {
                    launch();
                    if (!land()) return;
                }
                if (!outcome(k, &e)) return;
                continue;
            }
            if (chunk.empty()) first = k;
            chunk.push_back(std::move(calls));
            if (chunk.size() == kChunk) {
                if (!land()) return;
                launch();
            }
        }
        if (!land()) return;
        if (!chunk.empty()) {
            launch();
            land();
        }
    } catch (...) {
        // Whatever else escapes a binder: the chunk in flight ran, so its
        // outcomes are told before the failure travels on.
        try {
            land();
        } catch (...) {
            // the binder's failure is the one to report
        }
        throw;
    }
}

bool PgConnection::tellChunk(int first, const std::vector<std::vector<PgCall>>& chunk, bool whole, const BatchOutcome& outcome)
{
    for (size_t i = 0; i < chunk.size(); ++i) {
        const int k = first + int(i);
        bool goOn = true;
        if (whole) {
            goOn = outcome(k, nullptr);
        } else {
            try {
                runCalls(chunk[i]);
                goOn = outcome(k, nullptr);
            } catch (const DataAccessError& e) {
                goOn = outcome(k, &e);
            }
        }
        if (!goOn) return false;
    }
    return true;
}

bool PgConnection::sendChunk(const std::vector<std::vector<PgCall>>& chunk, PgRowsBatch* rows)
{
    chunkCommands_ = 0;
    chunkInFlight_ = false;
    chunkRows_ = nullptr;
    chunkPrepare_ = -1;
    // Only a transaction in good standing: anything else goes run by run,
    // which reports it as the single statements would.
    if (!conn_ || PQtransactionStatus(conn_) != PQTRANS_INTRANS || !PQenterPipelineMode(conn_)) return false;
    chunkInFlight_ = true;
    bool sending = true;
    auto command = [&](const char* sql) {
        sending = sending && PQsendQueryParams(conn_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0);
        ++chunkCommands_;
    };
    command("SAVEPOINT nubra_lote");
    if (!(rows && sendRows(chunk, *rows, sending))) {
        std::vector<const char*> v;
        for (const std::vector<PgCall>& run : chunk)
            for (const PgCall& c : run) {
                if (!sending) break;
                v.resize(c.values.size());
                for (size_t k = 0; k < c.values.size(); ++k) v[k] = c.nulls[k] ? nullptr : c.values[k].constData();
                sending = PQsendQueryPrepared(conn_, c.name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0);
                ++chunkCommands_;
            }
    }
    command("RELEASE SAVEPOINT nubra_lote");
    // The sync flushes what is buffered: the server starts at once.
    return sending && PQpipelineSync(conn_);
}

bool PgConnection::sendRows(const std::vector<std::vector<PgCall>>& chunk, PgRowsBatch& rows, bool& sending)
{
    const size_t params = size_t(rows.form.params());
    if (rows.refused || chunk.size() < 2) return false;
    for (const std::vector<PgCall>& run : chunk)
        if (run.size() != 1 || run[0].name != rows.statement || run[0].values.size() != params) return false;
    // Full groups share one prepared statement; a shorter last group is
    // parsed where it is sent.
    const size_t group = size_t(rows.form.rowsPerStatement(int(chunk.size())));
    const size_t full = size_t(rows.form.rowsPerStatement(int(kChunk)));
    std::vector<const char*> v;
    for (size_t at = 0; at < chunk.size() && sending; at += group) {
        const size_t n = std::min(group, chunk.size() - at);
        v.clear();
        for (size_t r = at; r < at + n; ++r) {
            const PgCall& c = chunk[r][0];
            for (size_t k = 0; k < params; ++k) v.push_back(c.nulls[k] ? nullptr : c.values[k].constData());
        }
        if (n == full) {
            if (!rows.prepared) {
                chunkRows_ = &rows;
                chunkPrepare_ = chunkCommands_;
                sending = PQsendPrepare(conn_, rows.name.constData(), rows.form.text(int(n)).constData(), 0, nullptr);
                ++chunkCommands_;
            }
            sending = sending && PQsendQueryPrepared(conn_, rows.name.constData(), int(v.size()), v.data(), nullptr, nullptr, 0);
        } else {
            sending = PQsendQueryParams(conn_, rows.form.text(int(n)).constData(), int(v.size()), nullptr, v.data(), nullptr, nullptr, 0);
        }
        ++chunkCommands_;
    }
    return true;
}

bool PgConnection::readChunk(bool sent)
{
    if (!chunkInFlight_) return false;
    chunkInFlight_ = false;
    bool whole = sent;
    if (sent) {
        for (int i = 0; i < chunkCommands_; ++i) {
            // Each command's answer ends with a null (rows may come one by
            // one when the connection's last query asked for single rows).
            bool any = false;
            while (PGresult* x = PQgetResult(conn_)) {
                Result r(x);
                any = true;
                const ExecStatusType st = PQresultStatus(r.get());
                if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_SINGLE_TUPLE) whole = false;
                if (i == chunkPrepare_) {
                    // A group statement the server will not take (the
                    // one-row form may be fine): later chunks go run by run.
                    chunkRows_->prepared = st == PGRES_COMMAND_OK;
                    chunkRows_->refused = st == PGRES_FATAL_ERROR;
                }
            }
            if (!any) {
                whole = false;
                break;
            }
        }
        Result sync(PQgetResult(conn_));
        if (PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC) whole = false;
    }
    PQexitPipelineMode(conn_);
    if (!whole && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        // The chunk is taken back whole (the savepoint stood before any of it).
        Result r(PQexec(conn_, "ROLLBACK TO SAVEPOINT nubra_lote; RELEASE SAVEPOINT nubra_lote"));
    }
    return whole;
}

} // namespace nubra::data::postgres
