#pragma once
// The text the error window would show for a database error's raw message:
// the server's Portuguese translation, asked on the verb's connection.

#include <QString>

namespace nubra::host {

// The server's translation of raw (nubra.pkg_erro.mensagem_erro) on the
// connection of alias; the catalogue's text when the server passes a code it
// predates, or cannot be asked at all (data::translateLocally).
QString serverText(const QString& alias, const QString& raw);

} // namespace nubra::host
