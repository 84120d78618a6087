#pragma once
// "nubra gui": the desktop host of the accounting plug-in.

namespace nubra::host {

// Runs the desktop host (its own QApplication); returns the exit status.
int runGui(int argc, char** argv);

} // namespace nubra::host
