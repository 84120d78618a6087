#include "masterdata/MasterData.h"

#include "LedgerRows.h"
#include "Spreadsheet.h"

#include "platform/data/Database.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Errors.h"
#include "platform/data/Transaction.h"

#include <functional>

namespace nubra::masterdata {

namespace {

// One change to the ledger, and the line of the file it comes from (a
// refusal of the server is told against that line).
struct Write {
    int line;
    std::function<void(const QString&)> run;
};

using Plan = std::vector<Write>;

QString notRegistered(int empresa)
{
    return QStringLiteral("a empresa %1 não está cadastrada (importe antes a planilha de empresas)").arg(empresa);
}

QString repeated(const QString& what, int line) { return QStringLiteral("%1 se repete (já está na linha %2)").arg(what).arg(line); }

template <class Map> qint64 nextId(const Map& rows)
{
    qint64 id = 0;
    for (const auto& [key, row] : rows) id = std::max(id, row.id);
    return id + 1;
}

// Company -> (owner, branch code) of every establishment that is a branch
// (not an affiliate) of another company.
using Establishments = std::map<int, std::pair<int, int>>;

Establishments establishmentsOf(const LedgerRows& ledger)
{
    Establishments out;
    for (const auto& [key, f] : ledger.filiais)
        if (!f.coligada && f.empresa != f.empresaDaFilial) out[f.empresaDaFilial] = key;
    return out;
}

void planEmpresas(const std::vector<SheetRow>& rows, const LedgerRows& ledger, ImportSummary& s, Plan& plan)
{
    std::map<int, int> seen;
    for (const SheetRow& row : rows) {
        FieldReader r(row, Kind::Empresas, s.problems);
        const auto codigo = r.code(0);
        const QString razao = r.text(1);
        const QString fantasia = r.text(2);
        const auto cnpj = r.cnpj(3);
        const auto ativo = r.flag(4, true);
        if (codigo) {
            if (const auto it = seen.find(*codigo); it != seen.end())
                r.problem(0, repeated(QStringLiteral("a empresa %1").arg(*codigo), it->second));
            else
                seen[*codigo] = row.line;
        }
        if (!r.ok()) continue;
        Empresa e{*codigo, razao, fantasia, *cnpj, *ativo};
        const auto it = ledger.empresas.find(e.codigo);
        if (it != ledger.empresas.end()) {
            if (!r.given(2)) e.nomeFantasia = it->second.nomeFantasia;
            if (!r.given(3)) e.cnpj = it->second.cnpj;
            if (!r.given(4)) e.ativo = it->second.ativo;
        }
        if (it == ledger.empresas.end()) {
            ++s.inserted;
            plan.push_back({row.line, [e](const QString& a) { insertEmpresa(a, e); }});
        } else if (it->second == e) {
            ++s.unchanged;
        } else {
            ++s.updated;
            plan.push_back({row.line, [e](const QString& a) { updateEmpresa(a, e); }});
        }
        // A company of the ledger is one the sessions may work with.
        if (!ledger.permitidas.contains(e.codigo)) plan.push_back({row.line, [c = e.codigo](const QString& a) { allowEmpresa(a, c); }});
    }
}

void planFiliais(const std::vector<SheetRow>& rows, const LedgerRows& ledger, ImportSummary& s, Plan& plan)
{
    // Rows of the file first, so that a branch the file moves to another
    // establishment frees the one it had.
    std::vector<std::optional<Filial>> read;
    std::set<std::pair<int, int>> keysOfFile;
    std::map<std::pair<int, int>, int> seen;
    for (const SheetRow& row : rows) {
        FieldReader r(row, Kind::Filiais, s.problems);
        const auto empresa = r.code(0);
        const auto filial = r.code(1);
        const auto daFilial = r.code(2);
        auto coligada = r.flag(3, false);
        if (empresa && filial && !r.given(3))
            if (const auto it = ledger.filiais.find({*empresa, *filial}); it != ledger.filiais.end()) coligada = it->second.coligada;
        if (empresa && !ledger.empresas.contains(*empresa)) r.problem(0, notRegistered(*empresa));
        if (daFilial && !ledger.empresas.contains(*daFilial)) r.problem(2, notRegistered(*daFilial));
        if (empresa && daFilial && coligada && !*coligada && *empresa == *daFilial)
            r.problem(2, QStringLiteral("uma empresa não é filial de si mesma (a matriz já é oferecida como \"< Matriz >\")"));
        if (empresa && filial) {
            const std::pair key{*empresa, *filial};
            if (const auto it = seen.find(key); it != seen.end())
                r.problem(1, repeated(QStringLiteral("a filial %1 da empresa %2").arg(*filial).arg(*empresa), it->second));
            else
                seen[key] = row.line;
        }
        if (r.ok()) {
            read.push_back(Filial{0, *empresa, *filial, *daFilial, *coligada});
            keysOfFile.insert({*empresa, *filial});
        } else {
            read.push_back(std::nullopt);
        }
    }
    Establishments taken;
    for (const auto& [key, f] : ledger.filiais)
        if (!keysOfFile.contains(key) && !f.coligada && f.empresa != f.empresaDaFilial) taken[f.empresaDaFilial] = key;
    for (const auto& f : read)
        if (f && !f->coligada) taken.try_emplace(f->empresaDaFilial, std::pair{f->empresa, f->filial});

    qint64 id = nextId(ledger.filiais);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!read[i]) continue;
        Filial f = *read[i];
        FieldReader r(rows[i], Kind::Filiais, s.problems);
        const auto it = ledger.filiais.find({f.empresa, f.filial});
        if (const auto owner = taken.find(f.empresa); owner != taken.end())
            r.problem(0,
                      QStringLiteral("a empresa %1 é a filial %2 da empresa %3: uma filial não tem filiais")
                          .arg(f.empresa)
                          .arg(owner->second.second)
                          .arg(owner->second.first));
        if (!f.coligada)
            if (const auto other = taken.find(f.empresaDaFilial); other != taken.end() && other->second != std::pair{f.empresa, f.filial})
                r.problem(2,
                          QStringLiteral("a empresa %1 já é a filial %2 da empresa %3")
                              .arg(f.empresaDaFilial)
                              .arg(other->second.second)
                              .arg(other->second.first));
        if (!r.ok()) continue;
        if (it == ledger.filiais.end()) {
            f.id = id++;
            ++s.inserted;
            plan.push_back({rows[i].line, [f](const QString& a) { insertFilial(a, f); }});
        } else if (it->second.sameData(f)) {
            ++s.unchanged;
        } else {
            f.id = it->second.id;
            ++s.updated;
            plan.push_back({rows[i].line, [f](const QString& a) { updateFilial(a, f); }});
        }
    }
}

void planContas(const std::vector<SheetRow>& rows, const LedgerRows& ledger, ImportSummary& s, Plan& plan)
{
    const Establishments branches = establishmentsOf(ledger);
    std::map<std::pair<int, int>, int> seen;
    qint64 id = nextId(ledger.contas);
    for (const SheetRow& row : rows) {
        FieldReader r(row, Kind::Contas, s.problems);
        const auto empresa = r.code(0);
        const auto conta = r.code(1);
        const auto classificacao = r.classification(2);
        const QString descricao = r.text(3);
        const auto centro = r.flag(4, false);
        if (empresa && !ledger.empresas.contains(*empresa)) r.problem(0, notRegistered(*empresa));
        // The import looks accounts up in the head company's chart: an
        // account of a branch establishment would never be found.
        if (empresa)
            if (const auto owner = branches.find(*empresa); owner != branches.end())
                r.problem(0,
                          QStringLiteral("a empresa %1 é a filial %2 da empresa %3: as contas da filial são as da empresa %3")
                              .arg(*empresa)
                              .arg(owner->second.second)
                              .arg(owner->second.first));
        if (empresa && conta) {
            const std::pair key{*empresa, *conta};
            if (const auto it = seen.find(key); it != seen.end())
                r.problem(1, repeated(QStringLiteral("a conta %1 da empresa %2").arg(*conta).arg(*empresa), it->second));
            else
                seen[key] = row.line;
        }
        if (!r.ok()) continue;
        Conta c{0, *empresa, *conta, *classificacao, descricao, *centro};
        const auto it = ledger.contas.find({c.empresa, c.conta});
        if (it != ledger.contas.end()) {
            if (!r.given(2)) c.classificacao = it->second.classificacao;
            if (!r.given(4)) c.centroDeCusto = it->second.centroDeCusto;
        }
        if (it == ledger.contas.end()) {
            c.id = id++;
            ++s.inserted;
            plan.push_back({row.line, [c](const QString& a) { insertConta(a, c); }});
        } else if (it->second.sameData(c)) {
            ++s.unchanged;
        } else {
            c.id = it->second.id;
            ++s.updated;
            plan.push_back({row.line, [c](const QString& a) { updateConta(a, c); }});
        }
    }
}

void planHistoricos(const std::vector<SheetRow>& rows, const LedgerRows& ledger, ImportSummary& s, Plan& plan)
{
    std::map<int, int> seen;
    qint64 id = nextId(ledger.historicos);
    for (const SheetRow& row : rows) {
        FieldReader r(row, Kind::Historicos, s.problems);
        const auto codigo = r.code(0);
        const QString descricao = r.text(1);
        if (codigo) {
            if (const auto it = seen.find(*codigo); it != seen.end())
                r.problem(0, repeated(QStringLiteral("o histórico %1").arg(*codigo), it->second));
            else
                seen[*codigo] = row.line;
        }
        if (!r.ok()) continue;
        Historico h{0, *codigo, descricao};
        const auto it = ledger.historicos.find(h.codigo);
        if (it == ledger.historicos.end()) {
            h.id = id++;
            ++s.inserted;
            plan.push_back({row.line, [h](const QString& a) { insertHistorico(a, h); }});
        } else if (it->second.descricao == h.descricao) {
            ++s.unchanged;
        } else {
            h.id = it->second.id;
            ++s.updated;
            plan.push_back({row.line, [h](const QString& a) { updateHistorico(a, h); }});
        }
    }
}

void planFechamentos(const std::vector<SheetRow>& rows, const LedgerRows& ledger, ImportSummary& s, Plan& plan)
{
    std::map<int, int> seen;
    for (const SheetRow& row : rows) {
        FieldReader r(row, Kind::Fechamentos, s.problems);
        const auto empresa = r.code(0);
        const auto data = r.date(1);
        if (empresa && !ledger.empresas.contains(*empresa)) r.problem(0, notRegistered(*empresa));
        if (empresa) {
            if (const auto it = seen.find(*empresa); it != seen.end())
                r.problem(0, repeated(QStringLiteral("o fechamento da empresa %1").arg(*empresa), it->second));
            else
                seen[*empresa] = row.line;
        }
        if (!r.ok()) continue;
        const auto it = ledger.fechamentos.find(*empresa);
        if (it == ledger.fechamentos.end()) {
            ++s.inserted;
            plan.push_back({row.line, [e = *empresa, d = *data](const QString& a) { insertFechamento(a, e, d); }});
        } else if (it->second == *data) {
            ++s.unchanged;
        } else {
            ++s.updated;
            plan.push_back({row.line, [e = *empresa, d = *data](const QString& a) { updateFechamento(a, e, d); }});
        }
    }
}

} // namespace

ImportSummary importSpreadsheet(data::Database& db, Kind kind, const QByteArray& bytes, bool checkOnly)
{
    ImportSummary s;
    CsvFile file;
    try {
        file = readCsv(bytes);
    } catch (const CsvError& e) {
        s.problems.push_back({e.line(), QString(), e.message()});
        return s;
    }
    s.encoding = file.encoding;
    const std::vector<SheetRow> rows = layOut(file, kind, s.problems);
    s.rows = int(rows.size());
    if (rows.empty() && !s.problems.empty()) return s;

    db.open();
    // Read and written in one transaction, so no other session's change
    // slips between the checks and the writes.
    data::Transaction transaction(db);
    const LedgerRows ledger = readLedgerRows(db.alias());
    Plan plan;
    switch (kind) {
    case Kind::Empresas: planEmpresas(rows, ledger, s, plan); break;
    case Kind::Filiais: planFiliais(rows, ledger, s, plan); break;
    case Kind::Contas: planContas(rows, ledger, s, plan); break;
    case Kind::Historicos: planHistoricos(rows, ledger, s, plan); break;
    case Kind::Fechamentos: planFechamentos(rows, ledger, s, plan); break;
    }
    // By line, and within a line in the order of the columns.
    const auto place = [kind](const RowProblem& p) {
        int column = -1;
        for (size_t c = 0; c < columns(kind).size(); ++c)
            if (columns(kind)[c].name == p.field) column = int(c);
        return std::pair{p.line, column};
    };
    std::stable_sort(s.problems.begin(), s.problems.end(), [&](const RowProblem& a, const RowProblem& b) { return place(a) < place(b); });
    if (!s.problems.empty() || checkOnly) return s; // the transaction rolls back
    for (const Write& w : plan) {
        try {
            w.run(db.alias());
        } catch (const data::DatabaseError& e) {
            // The server's own checks refuse a row: told like the others,
            // and nothing of the file is kept.
            if (e.isServerFailure()) throw;
            const QString text = data::localErrorText(e.message());
            s.problems.push_back({w.line, QString(), text.trimmed().isEmpty() ? QString::fromUtf8(e.what()) : text});
            return s;
        }
    }
    transaction.commit();
    s.written = true;
    return s;
}

} // namespace nubra::masterdata
