#pragma once
// Who is working, in the operating system's words: recorded with an import
// batch and with its undoing.

#include <QString>

namespace nubra::common {

// The login name of the process's effective user; $USER when the system
// has no entry for it; "desconhecido" when neither says.
QString usuarioDoSistema();

} // namespace nubra::common
