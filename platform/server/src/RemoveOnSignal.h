#pragma once
// A file being made that must not outlive the process: while the guard
// stands, SIGINT, SIGTERM and SIGHUP remove it (and the journal names SQLite
// could give it) before the process ends as the signal would end it. One
// guard at a time.

#include <QString>

namespace nubra::server {

class RemoveOnSignal {
public:
    explicit RemoveOnSignal(const QString& path);
    ~RemoveOnSignal();
    RemoveOnSignal(const RemoveOnSignal&) = delete;
    RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;
};

} // namespace nubra::server
