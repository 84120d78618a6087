#pragma once
// The small database functions the module's windows share. Each runs one
// statement on a temporary query bound to the alias Data_Base.

#include <QString>
#include <QtGlobal>

namespace nubra::common {

// The company's name in capitals, accented letters included; "<Todas>" for a code <= 0, empty
// when no company has the code.
QString GetNomeEmpresa(double codigoEmpresa);
// The session's current company (0 when none is set).
qint32 GetEmpresaAtual();
// The next value of a schema-qualified server sequence; any failure becomes
// "Sequence <name> não existe!".
double GetProximoSequencial(const QString& sequencia);
// The server's date and time (days since 30/12/1899).
double GetDataServidor();
// Takes over the host's connection parameters left in the session table:
// "NAME=VALUE" lines, each ended by CR LF, in n_value order; deletes them.
QString GetParametrosSessao();

} // namespace nubra::common
