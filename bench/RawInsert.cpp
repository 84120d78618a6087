// The floor for a whole import: a plain SQLite C program that reads the same
// RUBI file, does the same per-line lookups (history by code, the debit and
// the credit account by number and company) with prepared statements and
// inserts the same entries and items in one transaction, on tables with
// native keys and foreign keys and no triggers (PRAGMA foreign_keys = ON, the
// server's WAL and cache settings).
//
//   bench_raw_insert preparar LEDGER RAW     plain tables + the ledger's master data
//   bench_raw_insert importar RAW RUBI um|por-linha
//
// Only the second is timed. Ids come from counters, as cheap as ids get.

#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The one connection, shared by the helpers below: open() sets it, and preparar() or importar()
// closes it at its end.
sqlite3* db = nullptr;

// Leaves the process at once, so a transaction still open is never committed.
[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    std::exit(1);
}

void exec(const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", err ? err : "?");
        std::exit(1);
    }
}

// The caller must finalize the statement, or sqlite3_close() returns SQLITE_BUSY and the command
// reports failure.
sqlite3_stmt* prepare(const char* sql)
{
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) fail(sql);
    return s;
}

// importar() passes no SQLITE_OPEN_CREATE, so a missing database ends the run instead of becoming
// an empty file. foreign_keys has no effect inside a transaction and has to be set here, before
// any BEGIN.
void open(const char* path, int flags)
{
    if (sqlite3_open_v2(path, &db, flags, nullptr) != SQLITE_OK) fail(path);
    // The server's connection settings.
    exec("PRAGMA journal_mode = WAL; PRAGMA temp_store = MEMORY; PRAGMA cache_size = -16384; PRAGMA foreign_keys = ON");
}

// The ledger's master tables and the two written ones, with the same keys
// and indexes, as plain SQLite tables.
int preparar(const char* ledger, const char* raw)
{
    // CREATE TABLE below would fail on tables left by an earlier run; the result is ignored
    // because there may be no old file.
    std::remove(raw);
    open(raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // An INTEGER PRIMARY KEY is the rowid itself, while the NUMBER keys of the two written tables
    // each get an index of their own, which every insert also maintains.
    exec(R"(
        CREATE TABLE EMPRESA (CODIGO_EMPRESA INTEGER NOT NULL PRIMARY KEY, RAZAO_SOCIAL TEXT NOT NULL);
        CREATE TABLE FILIAL (ID_FILIAL INTEGER NOT NULL PRIMARY KEY, CODIGO_EMPRESA INTEGER NOT NULL REFERENCES EMPRESA,
                             CODIGO_FILIAL INTEGER NOT NULL);
        CREATE UNIQUE INDEX FILIAL_CODIGO ON FILIAL (CODIGO_EMPRESA, CODIGO_FILIAL);
        CREATE TABLE HISTORICO (ID_HISTORICO INTEGER NOT NULL PRIMARY KEY, CODIGO_HISTORICO INTEGER NOT NULL, DESCRICAO TEXT NOT NULL);
        CREATE UNIQUE INDEX HISTORICO_CODIGO ON HISTORICO (CODIGO_HISTORICO);
        CREATE TABLE CONTA_CONTABIL (CODIGO_CONTA_CONTABIL INTEGER NOT NULL PRIMARY KEY, CODIGO_EMPRESA INTEGER NOT NULL REFERENCES EMPRESA,
                                     CONTA INTEGER NOT NULL, DESCRICAO TEXT NOT NULL, POSSUI_CENTRO_CUSTO INTEGER NOT NULL DEFAULT 0);
        CREATE UNIQUE INDEX CONTA_CONTABIL_CONTA ON CONTA_CONTABIL (CONTA, CODIGO_EMPRESA);
        CREATE TABLE LANCAMENTO_CONTABIL (
            ID_LANCAMENTO_CONTABIL NUMBER NOT NULL PRIMARY KEY,
            ID_HISTORICO INTEGER NOT NULL REFERENCES HISTORICO (ID_HISTORICO),
            CODIGO_EMPRESA INTEGER NOT NULL REFERENCES EMPRESA (CODIGO_EMPRESA),
            DATA DATE NOT NULL, DOCUMENTO TEXT, COMPLEMENTO TEXT,
            ORIGEM INTEGER NOT NULL DEFAULT 0 CHECK (ORIGEM >= 0), VALOR NUMBER NOT NULL CHECK (VALOR > 0),
            ID_LOTE INTEGER, OBSERVACAO TEXT);
        CREATE INDEX LANCAMENTO_EMPRESA_DATA ON LANCAMENTO_CONTABIL (CODIGO_EMPRESA, DATA);
        CREATE TABLE ITEM_LANCAMENTO_CONTABIL (
            ID_ITEM_LANCAMENTO NUMBER NOT NULL PRIMARY KEY,
            ID_LANCAMENTO_CONTABIL INTEGER NOT NULL REFERENCES LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL),
            CODIGO_CONTA_CONTABIL INTEGER NOT NULL REFERENCES CONTA_CONTABIL (CODIGO_CONTA_CONTABIL),
            ID_FILIAL INTEGER REFERENCES FILIAL (ID_FILIAL),
            CODIGO_OBJETO_CUSTO INTEGER,
            TIPO TEXT NOT NULL CHECK (TIPO IN ('D', 'C')), VALOR NUMBER NOT NULL CHECK (VALOR > 0));
        CREATE INDEX ITEM_LANCAMENTO ON ITEM_LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL);
        CREATE INDEX ITEM_CONTA ON ITEM_LANCAMENTO_CONTABIL (CODIGO_CONTA_CONTABIL);
        CREATE INDEX ITEM_FILIAL ON ITEM_LANCAMENTO_CONTABIL (ID_FILIAL);
    )");
    // ATTACH accepts a bound parameter, so a quote in the path needs no escaping.
    sqlite3_stmt* attach = prepare("ATTACH DATABASE ?1 AS modelo");
    sqlite3_bind_text(attach, 1, ledger, -1, SQLITE_STATIC);
    if (sqlite3_step(attach) != SQLITE_DONE) fail("attach");
    sqlite3_finalize(attach);
    // EMPRESA is copied before FILIAL and CONTA_CONTABIL because their foreign keys are checked as
    // rows go in. Each source name is a single quoted identifier containing a dot, inside the
    // attached schema. DETACH waits for COMMIT, as a database still used by a transaction cannot
    // be detached.
    exec(R"(
        BEGIN;
        INSERT INTO EMPRESA SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM modelo."NUBRA_FIS.EMPRESA";
        INSERT INTO FILIAL SELECT ID_FILIAL, CODIGO_EMPRESA, CODIGO_FILIAL FROM modelo."NUBRA_FIS.FILIAL";
        INSERT INTO HISTORICO SELECT ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO FROM modelo."NUBRA_FIS.HISTORICO";
        INSERT INTO CONTA_CONTABIL SELECT CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, POSSUI_CENTRO_CUSTO
          FROM modelo."NUBRA_FIS.CONTA_CONTABIL";
        COMMIT;
        DETACH DATABASE modelo;
    )");
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}

// Reads a fixed-width number whose start counts from 1: start 33 and length 8 copy bytes 32 to 39.
// Fields touch without separators, so the copy is terminated to keep strtol out of the next one.
// The length must stay below 32; a blank field gives 0.
long field(const char* line, int start, int length)
{
    char buf[32];
    std::memcpy(buf, line + start - 1, size_t(length));
    buf[length] = 0;
    return std::strtol(buf, nullptr, 10);
}

// The first row's integer of a lookup, or 0 when it finds nothing.
sqlite3_int64 lookup(sqlite3_stmt* s)
{
    // The column is read before the reset, which ends the row; without the reset the next bind
    // would be refused.
    const sqlite3_int64 v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : 0;
    sqlite3_reset(s);
    return v;
}

// A broken CHECK or foreign key ends the program here. The reset keeps the bindings, so callers
// bind every parameter again for each row.
void run(sqlite3_stmt* s)
{
    if (sqlite3_step(s) != SQLITE_DONE) fail("insert");
    sqlite3_reset(s);
}

int importar(const char* raw, const char* rubi, bool perLine)
{
    open(raw, SQLITE_OPEN_READWRITE);
    std::FILE* in = std::fopen(rubi, "rb");
    if (!in) fail(rubi);
    const sqlite3_int64 empresa = 1;
    sqlite3_stmt* historico = prepare("SELECT ID_HISTORICO FROM HISTORICO WHERE CODIGO_HISTORICO = ?1");
    // lookup() returns the first column only, so the account's key has to stay first.
    sqlite3_stmt* conta =
        prepare("SELECT CODIGO_CONTA_CONTABIL, POSSUI_CENTRO_CUSTO FROM CONTA_CONTABIL WHERE CONTA = ?1 AND CODIGO_EMPRESA = ?2");
    sqlite3_stmt* entry = prepare("INSERT INTO LANCAMENTO_CONTABIL (ID_LANCAMENTO_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA, DATA, DOCUMENTO, "
                                  "COMPLEMENTO, ORIGEM, VALOR) "
                                  "VALUES (?1, ?2, ?3, ?4, 'Folha', ?5, 0, ?6)");
    // The branch goes in as NULL, which its foreign key accepts without a lookup.
    sqlite3_stmt* item = prepare("INSERT INTO ITEM_LANCAMENTO_CONTABIL (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_FILIAL, "
                                 "CODIGO_OBJETO_CUSTO, ID_LANCAMENTO_CONTABIL, TIPO, VALOR) "
                                 "VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6)");
    // Takes the write lock now rather than at the first insert, and spares a commit per row.
    exec("BEGIN IMMEDIATE");
    sqlite3_int64 entryId = 0, itemId = 0;
    long linha = 0;
    char line[256];
    // A record has 96 characters plus its line ending, so the buffer takes a whole line per call;
    // the fixed offsets below rely on all 96 being there.
    while (std::fgets(line, sizeof line, in)) {
        ++linha;
        const sqlite3_int64 objeto = field(line, 1, 8);
        sqlite3_bind_int64(historico, 1, field(line, 33, 8));
        const sqlite3_int64 idHistorico = lookup(historico);
        sqlite3_int64 keys[2];
        // Index 0 is the debit and 1 the credit, the same order as tipos below.
        const long contas[2] = {field(line, 17, 8), field(line, 25, 8)};
        for (int k = 0; k < 2; ++k) {
            sqlite3_bind_int64(conta, 1, contas[k]);
            sqlite3_bind_int64(conta, 2, empresa);
            keys[k] = lookup(conta);
        }
        // Whole units and cents are separate fields: 100 and 50 give 100.5.
        const double valor = double(field(line, 79, 16)) + double(field(line, 95, 2)) / 100.0;
        if (linha == 1 || perLine) {
            char data[20];
            // The file has day, month, year: "30112026" becomes "2026-11-30 00:00:00", whose 19
            // characters and terminator fill the buffer exactly.
            std::snprintf(data, sizeof data, "%.4s-%.2s-%.2s 00:00:00", line + 74, line + 72, line + 70);
            // Drops the padding: a 25-character text in the 30-character field is bound with
            // length 25, and a blank field as empty text, not NULL.
            int complementoLength = 30;
            while (complementoLength > 0 && line[40 + complementoLength - 1] == ' ') --complementoLength;
            sqlite3_bind_int64(entry, 1, ++entryId);
            sqlite3_bind_int64(entry, 2, idHistorico);
            sqlite3_bind_int64(entry, 3, empresa);
            // SQLite copies this text because the binding outlives the block's buffer.
            sqlite3_bind_text(entry, 4, data, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(entry, 5, line + 40, complementoLength, SQLITE_TRANSIENT);
            sqlite3_bind_double(entry, 6, valor);
            run(entry);
        }
        static const char* const tipos[2] = {"D", "C"};
        for (int k = 0; k < 2; ++k) {
            // An account that is zero or not found gives key 0 and no item, so a line writes from
            // none to two items.
            if (keys[k] <= 0) continue;
            sqlite3_bind_int64(item, 1, ++itemId);
            sqlite3_bind_int64(item, 2, keys[k]);
            sqlite3_bind_int64(item, 3, objeto);
            // Without perLine this stays 1, the entry made from the first line.
            sqlite3_bind_int64(item, 4, entryId);
            sqlite3_bind_text(item, 5, tipos[k], 1, SQLITE_STATIC);
            sqlite3_bind_double(item, 6, valor);
            run(item);
        }
    }
    std::fclose(in);
    exec("COMMIT");
    // Open statements would make the close below fail.
    for (sqlite3_stmt* s : {historico, conta, entry, item}) sqlite3_finalize(s);
    return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "preparar") == 0) return preparar(argv[2], argv[3]);
    // Any last argument other than "por-linha" selects the single-entry mode.
    if (argc == 5 && std::strcmp(argv[1], "importar") == 0) return importar(argv[2], argv[3], std::strcmp(argv[4], "por-linha") == 0);
    std::fprintf(stderr, "uso: %s preparar LEDGER RAW | importar RAW RUBI um|por-linha\n", argv[0]);
    return 2;
}
