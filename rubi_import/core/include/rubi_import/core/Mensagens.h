#pragma once
// The closing messages of a run.

#include <QString>

namespace nubra::rubi {

inline const QString kSucesso = QStringLiteral("Processo concluído com êxito!");
inline const QString kFalha = QStringLiteral("Falha na importação, verifique e tente novamente!");

} // namespace nubra::rubi
