#pragma once
// The Portuguese texts of the server's error codes: the catalogue the ledger
// server is built with (its nubra.mensagem_erro table), and the client's own
// translation from it for when no server can be asked (a connection that
// failed or was lost) or the ledger predates a text.

#include <QString>
#include <vector>

namespace nubra::data {

struct ErrorText {
    const char* code; // "ORA-nnnnn"
    const char* text;
};
const std::vector<ErrorText>& errorTexts();

// The catalogue's text for the first server code in raw ("ORA-nnnnn"), empty
// when raw has no code or the catalogue none for it.
QString catalogueText(const QString& raw);

// What the server's translation gives for raw, without the server: an
// application error (ORA-20000 to ORA-20999) its own text, a catalogued code
// its Portuguese text, anything else raw unchanged. The causes of named
// constraints, which only the ledger holds, are left out.
QString translateLocally(const QString& raw);

// The text for the user from the server's answer to raw: the answer, unless
// the server passed raw through unchanged while the catalogue knows its code
// (a ledger built before the text existed).
QString userErrorText(const QString& raw, const QString& serverAnswer);

// "ORA-nnnnn" of raw's first server code; empty when it has none.
QString errorCode(const QString& raw);

// For the command line: text with raw's code after it ("… (ORA-03114)"),
// unless text already shows it or raw has none.
QString withErrorCode(const QString& text, const QString& raw);

// raw translated without the server, with its code after it: what a failure
// that reached no server (or came before one) tells the user.
QString localErrorText(const QString& raw);

} // namespace nubra::data
