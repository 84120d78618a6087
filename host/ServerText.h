#pragma once
// The text the error window would show for a database error's raw message:
// the server's Portuguese translation, asked on the verb's connection.

#include <QString>

namespace nubra::host {

// The server's translation of raw (nubra.pkg_erro.mensagem_erro) on the
// connection of alias; raw itself when the server cannot be asked.
QString serverText(const QString& alias, const QString& raw);

} // namespace nubra::host
