// The floor for the import's writing: the same entries and items inserted
// with the raw SQLite C API, prepared once, in one transaction, on the same
// ledger schema (its constraint triggers included).

#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s LEDGER LINHAS um|por-linha\n", argv[0]);
        return 2;
    }
    const long lines = std::strtol(argv[2], nullptr, 10);
    const bool perLine = std::strcmp(argv[3], "por-linha") == 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 1;
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    // The constraint triggers call these only when a row is refused.
    auto refuse = [](sqlite3_context* c, int, sqlite3_value**) { sqlite3_result_error(c, "refused", -1); };
    sqlite3_create_function_v2(db, "NUBRA_RAISE", 1, SQLITE_UTF8, nullptr, refuse, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "NUBRA_CTB_PERIODO_FECHADO", 5, SQLITE_UTF8, nullptr, refuse, nullptr, nullptr, nullptr);
    sqlite3_stmt* entry = nullptr;
    sqlite3_stmt* item = nullptr;
    sqlite3_prepare_v2(db,
                       R"(INSERT INTO "NUBRA_FIS.LANCAMENTO_CONTABIL" (ID_LANCAMENTO_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA, DATA, DOCUMENTO, COMPLEMENTO, ORIGEM, VALOR)
                          VALUES (?1, ?2, 1, '2026-11-30 00:00:00', 'Folha', 'FOLHA 11/2026', 0, ?3))",
                       -1, &entry, nullptr);
    sqlite3_prepare_v2(db,
                       R"(INSERT INTO "NUBRA_FIS.ITEM_LANCAMENTO_CONTABIL" (ID_ITEM_LANCAMENTO, CODIGO_CONTA_CONTABIL, ID_FILIAL, CODIGO_OBJETO_CUSTO, ID_LANCAMENTO_CONTABIL, TIPO, VALOR)
                          VALUES (?1, ?2, NULL, ?3, ?4, ?5, ?6))",
                       -1, &item, nullptr);
    if (!entry || !item) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    long entryId = 1000000, itemId = 1000000;
    for (long i = 0; i < lines; ++i) {
        const double valor = double(10000 + (i * 7919) % 900000) / 100.0;
        if (i == 0 || perLine) {
            ++entryId;
            sqlite3_bind_int64(entry, 1, entryId);
            sqlite3_bind_int64(entry, 2, 1 + i % 12);
            sqlite3_bind_double(entry, 3, valor);
            if (sqlite3_step(entry) != SQLITE_DONE) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            sqlite3_reset(entry);
        }
        for (const char* tipo : {"D", "C"}) {
            sqlite3_bind_int64(item, 1, ++itemId);
            sqlite3_bind_int64(item, 2, *tipo == 'D' ? 103101 : 102101);
            sqlite3_bind_int64(item, 3, 10 + i % 4);
            sqlite3_bind_int64(item, 4, entryId);
            sqlite3_bind_text(item, 5, tipo, 1, SQLITE_STATIC);
            sqlite3_bind_double(item, 6, valor);
            if (sqlite3_step(item) != SQLITE_DONE) std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            sqlite3_reset(item);
        }
    }
    const int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(entry);
    sqlite3_finalize(item);
    sqlite3_close(db);
    return rc == SQLITE_OK ? 0 : 1;
}
