#include "platform/toolkit/Desktop.h"

#include <QApplication>
#include <QClipboard>

namespace nubra::toolkit {

void setClipboardText(const QString& text) { QApplication::clipboard()->setText(text); }

QString clipboardText() { return QApplication::clipboard()->text(); }

void beep() { QApplication::beep(); }

} // namespace nubra::toolkit
