#pragma once
// A connection's wait for another writer of the ledger: SQLite's busy
// handler, up to a limit, with the note (WaitNote.h) once the wait is more
// than a moment. Internal to the driver and the embedded server.

#include "platform/data/WaitNote.h"

#include <QElapsedTimer>
#include <chrono>
#include <sqlite3.h>
#include <thread>

namespace nubra::data::sqlite {

class BusyWait {
public:
    explicit BusyWait(int seconds = kDefaultWaitSeconds) : limitMs_(qint64(seconds) * 1000) { }
    // This object must outlive the connection's use of it.
    void install(sqlite3* db) { sqlite3_busy_handler(db, &BusyWait::handler, this); }

private:
    // count is 0 at the first call of a wait.
    static int handler(void* p, int count)
    {
        BusyWait& w = *static_cast<BusyWait*>(p);
        if (count == 0) {
            w.since_.start();
            w.noted_ = false;
        }
        const qint64 waited = w.since_.elapsed();
        if (waited >= w.limitMs_) return 0;
        if (!w.noted_ && waited >= 500) {
            w.noted_ = true;
            noteWaiting();
        }
        // Short sleeps first: most waits are for a commit about to end.
        std::this_thread::sleep_for(std::chrono::milliseconds(count < 10 ? 2 : count < 40 ? 10 : 50));
        return 1;
    }

    qint64 limitMs_;
    QElapsedTimer since_;
    bool noted_ = false;
};

} // namespace nubra::data::sqlite
