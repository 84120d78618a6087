#pragma once
// The folder each kind of file dialog was last left in, for the rest of the
// program's run: the next dialog of that kind opens there.

#include <QString>

namespace nubra::toolkit {

// The folder remembered for kind; empty when none is (or it is gone).
QString rememberedFolder(const QString& kind);
// Remembers the folder of a file chosen in a dialog of kind.
void rememberFolderOf(const QString& kind, const QString& chosenFile);

} // namespace nubra::toolkit
