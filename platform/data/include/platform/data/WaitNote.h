#pragma once
// A writer that finds the ledger locked by another writer waits its turn,
// and says so: the data layer calls the notifier once per wait, and the
// program (the command line, a window) tells the user as it tells anything.

#include <QString>
#include <functional>

namespace nubra::data {

// What the note says.
QString waitingText();

// Set once, before the first connection; empty: no note.
void setWaitNotifier(std::function<void(const QString&)> notifier);

// Called by the drivers when a write has been waiting for a moment.
void noteWaiting();

// How long a writer waits for another by default, when the connection's
// "WAIT SECONDS" parameter does not say.
constexpr int kDefaultWaitSeconds = 5;

} // namespace nubra::data
