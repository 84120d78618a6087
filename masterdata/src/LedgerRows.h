#pragma once
// The master data rows as the ledger holds them, read whole (they are small
// tables) and written back one row at a time through the data layer.

#include <QDate>
#include <QString>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace nubra::masterdata {

struct Empresa {
    int codigo = 0;
    QString razaoSocial, nomeFantasia, cnpj;
    bool ativo = true;
    bool operator==(const Empresa&) const = default;
};

struct Filial {
    qint64 id = 0; // the ledger's own key; 0 for a row of the file
    int empresa = 0, filial = 0, empresaDaFilial = 0;
    bool coligada = false;
    bool sameData(const Filial& o) const { return empresaDaFilial == o.empresaDaFilial && coligada == o.coligada; }
};

struct Conta {
    qint64 id = 0;
    int empresa = 0, conta = 0;
    QString classificacao, descricao;
    bool centroDeCusto = false;
    bool sameData(const Conta& o) const
    {
        return classificacao == o.classificacao && descricao == o.descricao && centroDeCusto == o.centroDeCusto;
    }
};

struct Historico {
    qint64 id = 0;
    int codigo = 0;
    QString descricao;
};

struct LedgerRows {
    std::map<int, Empresa> empresas;
    std::map<std::pair<int, int>, Filial> filiais; // by (empresa, filial)
    std::map<std::pair<int, int>, Conta> contas;   // by (empresa, conta)
    std::map<int, Historico> historicos;           // by code
    std::map<int, QDate> fechamentos;              // by company
    std::set<int> permitidas;                      // the companies the sessions may use
};

// Reads every master data table of the ledger behind the alias.
LedgerRows readLedgerRows(const QString& alias);

void insertEmpresa(const QString& alias, const Empresa& e);
void updateEmpresa(const QString& alias, const Empresa& e);
void allowEmpresa(const QString& alias, int codigo);
void insertFilial(const QString& alias, const Filial& f);
void updateFilial(const QString& alias, const Filial& f);
void insertConta(const QString& alias, const Conta& c);
void updateConta(const QString& alias, const Conta& c);
void insertHistorico(const QString& alias, const Historico& h);
void updateHistorico(const QString& alias, const Historico& h);
void insertFechamento(const QString& alias, int empresa, const QDate& data);
void updateFechamento(const QString& alias, int empresa, const QDate& data);

} // namespace nubra::masterdata
