#pragma once
// A demo ledger in a database of its own in the test cluster, built by the
// server's installer, with an administrator's connection to it.

#include "support/PgTestDatabase.h"

#include "platform/server/LedgerServer.h"
#include "postgres/RoleProof.h"
#include "support/TestLedger.h"

#include <memory>

namespace nubra::test {

class PgLedgerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        NUBRA_NEED_PG();
        database = std::make_unique<PgTestDatabase>();
        if (buildLedger) {
            server::CreateOptions o;
            o.demo = demo;
            // Every test ledger of the cluster shares the role, so every one
            // sets the same password: parallel tests never undo each other's.
            o.rolePassword = QString::fromLatin1(kTestRolePassword);
            server::createLedger(database->uri(), o);
        }
        db = std::make_unique<PgClient>(database->uri());
    }

    bool demo = true;
    bool buildLedger = true;
    std::unique_ptr<PgTestDatabase> database;
    std::unique_ptr<PgClient> db;
};

// The ledger's role check answered as the driver answers it: a challenge
// for the role, then the proofs of the password's forms, asked again while
// the answer is null (the shared role's password set again meanwhile by a
// ledger built in parallel). The server's answer ("t" or "f"), or its error
// message.
inline QString roleCheck(PgClient& db, const QString& role, const QString& password)
{
    for (int attempt = 0;; ++attempt) {
        const PgOutcome challenge = db.run(QStringLiteral("SELECT sal, iteracoes, desafio FROM nubra.desafia_papel($1)"), {role});
        if (!challenge.ok) return challenge.message;
        const QByteArray salt = QByteArray::fromBase64(challenge.value(0, 0).toLatin1());
        const QByteArray nonce = QByteArray::fromBase64(challenge.value(0, 2).toLatin1());
        QStringList proofs;
        for (const QByteArray& form : data::postgres::scramPasswordForms(password))
            proofs << QString::fromLatin1(
                data::postgres::scramClientProof(form, salt, challenge.value(0, 1).toInt(), data::postgres::roleAuthMessage(role, nonce))
                    .toBase64());
        const PgOutcome answer = db.run(QStringLiteral("SELECT nubra.confere_papel($1, $2)"), {role, u'{' + proofs.join(u',') + u'}'});
        if (!answer.ok) return answer.message;
        if (!answer.value().isNull() || attempt == 10) return answer.value();
    }
}

} // namespace nubra::test
