#include "RoleProof.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <algorithm>

namespace nubra::data::postgres {

namespace {

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// RFC 3454 table B.1: mapped to nothing.
bool mappedToNothing(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x1806 || (c >= 0x180B && c <= 0x180D) || (c >= 0x200B && c <= 0x200D) || c == 0x2060 ||
        (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

// RFC 3454 table C.1.2: spaces other than the ASCII one, mapped to it.
bool otherSpace(char32_t c)
{
    return c == 0x00A0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000;
}

} // namespace

QByteArray scramSaltedPassword(const QByteArray& password, const QByteArray& salt, int rounds)
{
    QByteArray u = hmac(password, salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray result = u;
    for (int i = 1; i < rounds; ++i) {
        u = hmac(password, u);
        for (qsizetype k = 0; k < result.size(); ++k) result[k] = char(result[k] ^ u[k]);
    }
    return result;
}

QByteArray scramClientProof(const QByteArray& password, const QByteArray& salt, int rounds, const QByteArray& authMessage)
{
    const QByteArray clientKey = hmac(scramSaltedPassword(password, salt, rounds), QByteArrayLiteral("Client Key"));
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray signature = hmac(storedKey, authMessage);
    QByteArray proof = clientKey;
    for (qsizetype k = 0; k < proof.size(); ++k) proof[k] = char(proof[k] ^ signature[k]);
    return proof;
}

QList<QByteArray> scramPasswordForms(const QString& password)
{
    const QByteArray typed = password.toUtf8();
    const bool ascii = std::all_of(typed.begin(), typed.end(), [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; });
    if (ascii) return {typed};
    QString mapped;
    for (const char32_t c : password.toUcs4()) {
        if (mappedToNothing(c)) continue;
        if (otherSpace(c))
            mapped += u' ';
        else
            mapped += QString::fromUcs4(&c, 1);
    }
    const QByteArray prepared = mapped.normalized(QString::NormalizationForm_KC).toUtf8();
    if (prepared == typed || prepared.isEmpty()) return {typed};
    return {prepared, typed};
}

QByteArray roleAuthMessage(const QString& role, const QByteArray& nonce) { return role.toUtf8() + ',' + nonce; }

} // namespace nubra::data::postgres
