// The floor for a whole import into PostgreSQL: a plain libpq program that
// reads the same RUBI file, looks its codes up once (history, the debit and
// the credit account of company 1) and writes the same entries and items with
// COPY in one transaction, into a ledger made by `nubra banco criar` (its
// keys, domains, indexes and accounting triggers). Ids are reserved from the
// ledger's sequences in one statement each, as cheap as ids get; the lines
// are taken as valid, with the head office as branch.
//
//   bench_raw_pg_import URI RUBI um|por-linha

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

PGconn* conn = nullptr;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s: %s\n", what, PQerrorMessage(conn));
    std::exit(1);
}

PGresult* run(const char* sql, ExecStatusType expected)
{
    PGresult* r = PQexec(conn, sql);
    if (PQresultStatus(r) != expected) fail(sql);
    return r;
}

std::map<long, long> codes(const char* sql)
{
    std::map<long, long> m;
    PGresult* r = run(sql, PGRES_TUPLES_OK);
    for (int i = 0; i < PQntuples(r); ++i) m[std::atol(PQgetvalue(r, i, 0))] = std::atol(PQgetvalue(r, i, 1));
    PQclear(r);
    return m;
}

long number(const std::string& line, size_t from, size_t length) { return std::atol(line.substr(from, length).c_str()); }

// The first of n values reserved from a sequence.
long reserve(const char* sequence, long n)
{
    const std::string sql = std::string("SELECT setval('") + sequence + "', nextval('" + sequence + "') + " + std::to_string(n - 1) + ")";
    PGresult* r = run(sql.c_str(), PGRES_TUPLES_OK);
    const long last = std::atol(PQgetvalue(r, 0, 0));
    PQclear(r);
    return last - n + 1;
}

void copy(const char* sql, const std::string& rows)
{
    PQclear(run(sql, PGRES_COPY_IN));
    if (PQputCopyData(conn, rows.data(), int(rows.size())) != 1 || PQputCopyEnd(conn, nullptr) != 1) fail("COPY");
    PGresult* r = PQgetResult(conn);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) fail("COPY");
    PQclear(r);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "uso: %s URI RUBI um|por-linha\n", argv[0]);
        return 2;
    }
    const bool porLinha = std::strcmp(argv[3], "por-linha") == 0;
    conn = PQconnectdb(argv[1]);
    if (PQstatus(conn) != CONNECTION_OK) fail("connect");
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        lines.push_back(l);
    }
    PQclear(run("BEGIN", PGRES_COMMAND_OK));
    const auto historicos = codes("SELECT codigo_historico, id_historico FROM nubra_fis.historico");
    const auto contas = codes("SELECT conta, codigo_conta_contabil FROM nubra_fis.conta_contabil WHERE codigo_empresa = 1");
    const long n = long(lines.size());
    const long entries = porLinha ? n : 1;
    long entryId = reserve("nubra_fis.sq_lancamento_contabil", entries);
    long itemId = reserve("nubra_fis.sq_item_lancamento_contabil", 2 * n);
    std::string entryRows, itemRows;
    long current = entryId;
    for (long i = 0; i < n; ++i) {
        const std::string& l = lines[size_t(i)];
        const long cents = number(l, 78, 18);
        char valor[32];
        std::snprintf(valor, sizeof valor, "%ld.%02ld", cents / 100, cents % 100);
        if (porLinha || i == 0) {
            current = entryId++;
            std::string complemento = l.substr(40, 30);
            while (!complemento.empty() && complemento.back() == ' ') complemento.pop_back();
            entryRows += std::to_string(current) + '\t' + std::to_string(historicos.at(number(l, 32, 8))) + "\t1\t" + l.substr(74, 4) +
                '-' + l.substr(72, 2) + '-' + l.substr(70, 2) + "\tFolha\t" + complemento + "\t0\t" + valor + '\n';
        }
        const long objeto = number(l, 0, 8);
        for (const auto& [column, tipo] : {std::pair<size_t, char>{16, 'D'}, {24, 'C'}}) {
            const long conta = number(l, column, 8);
            if (conta == 0) continue;
            itemRows += std::to_string(itemId++) + '\t' + std::to_string(contas.at(conta)) + "\t\\N\t" + std::to_string(objeto) + '\t' +
                std::to_string(current) + '\t' + tipo + '\t' + valor + '\n';
        }
    }
    copy("COPY nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, complemento, origem, "
         "valor) "
         "FROM STDIN",
         entryRows);
    copy("COPY nubra_fis.item_lancamento_contabil (id_item_lancamento, codigo_conta_contabil, id_filial, codigo_objeto_custo, "
         "id_lancamento_contabil, tipo, valor) FROM STDIN",
         itemRows);
    PQclear(run("COMMIT", PGRES_COMMAND_OK));
    PQfinish(conn);
    return 0;
}
