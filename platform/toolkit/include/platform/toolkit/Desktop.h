#pragma once
// The desktop services the system uses: the clipboard as plain text, the
// default beep, the private temporary folder.

#include <QString>

namespace nubra::toolkit {

void setClipboardText(const QString& text);
QString clipboardText();
void beep();

} // namespace nubra::toolkit
