#pragma once
// Qt's own texts (file and print dialogs, the edit boxes' context menus,
// command-line help and its errors) in Brazilian Portuguese, whatever the
// user's locale says: every text a user reads is Portuguese.

namespace nubra::toolkit {

// Loads Qt's Brazilian Portuguese translation from Qt's translations folder
// into the running application (once; later calls do nothing) and makes
// Brazilian Portuguese the default QLocale. Needs a QCoreApplication; false
// when there is none or the file is missing.
bool installQtTranslations();

} // namespace nubra::toolkit
