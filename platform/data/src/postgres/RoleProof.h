#pragma once
// The client's half of the ledger's role check on PostgreSQL: a SCRAM-style
// proof that the password is known, computed here from the salt and rounds
// of the role's verifier and a nonce the server hands out, so that the
// password itself never travels in a statement (nor reaches its log).

#include <QByteArray>
#include <QList>
#include <QString>

namespace nubra::data::postgres {

// PBKDF2 with HMAC-SHA-256, one 32-byte block: SCRAM's SaltedPassword.
QByteArray scramSaltedPassword(const QByteArray& password, const QByteArray& salt, int rounds);

// ClientKey XOR HMAC(StoredKey, authMessage), as SCRAM's ClientProof.
QByteArray scramClientProof(const QByteArray& password, const QByteArray& salt, int rounds, const QByteArray& authMessage);

// The forms of a password the cluster may have derived its verifier from:
// the SASLprep'd text (mapping and NFKC, for non-ASCII) and the text as
// typed (what libpq falls back to when preparation refuses it). One entry
// for ASCII text.
QList<QByteArray> scramPasswordForms(const QString& password);

// What the server's check signs: the role and the nonce it handed out.
QByteArray roleAuthMessage(const QString& role, const QByteArray& nonce);

} // namespace nubra::data::postgres
