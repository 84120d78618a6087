#pragma once
// A fresh demo ledger file per test, copied from one built once per process,
// and a Database registered on it.

#include "platform/data/Database.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace nubra::test {

// The role password the test ledgers are built with.
inline const char* const kTestRolePassword = "Senha_Teste1";

class TestLedger {
public:
    explicit TestLedger(bool demo = true);
    const QString& path() const { return path_; }
    QString dir() const { return dir_.path(); }
    // A database of the given session on this ledger, not yet connected.
    std::unique_ptr<data::Database> database(const QString& alias,
                                              data::Session& session = data::Session::defaultSession()) const;

private:
    QTemporaryDir dir_;
    QString path_;
};

} // namespace nubra::test
