#pragma once
// "nubra gui": the desktop host of the accounting plug-in.

#include <QString>
#include <QStringList>
#include <optional>

namespace nubra::host {

struct GuiOptions {
    QString banco; // empty: the ledger in the user's data folder
    int empresa = 1;
    bool empresaInformada = false; // --empresa given; else the one used last with this ledger
    bool verificar = false;
};

// Reads the options of "nubra gui" (args as the program received them).
// Answers --help and bad options itself and returns the exit status then;
// nothing when the desktop host should start. Needs a QCoreApplication only.
std::optional<int> parseGuiOptions(const QStringList& args, GuiOptions& options);

// Whether the window system Qt would use can be reached: a display for X11 or
// Wayland, or a platform that needs none (offscreen, the frame buffer, ...).
bool displayAvailable();
// The one line that says the desktop host has no display.
QString noDisplayMessage();

// Runs the desktop host (its own QApplication); returns the exit status.
int runGui(int argc, char** argv, const GuiOptions& options);

} // namespace nubra::host
