#pragma once
// The statements of the import window's company and branch lookups, as the
// engine holds them.

#include "rubi_import/core/ImportStatements.h"

#include <QString>

namespace nubra::rubi {

inline QString sqlEmpresa() { return QString::fromUtf8(sql::kEmpresas); }
inline QString sqlFilial() { return QString::fromUtf8(sql::kFiliais); }

} // namespace nubra::rubi
