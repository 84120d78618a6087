#include "RemoveOnSignal.h"

#include <QFile>
#include <csignal>
#include <cstring>
#include <limits.h>
#include <unistd.h>

namespace nubra::server {

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr const char* kSuffixes[] = {"", "-journal", "-wal", "-shm"};

// Filled before the handlers go in and read only by them: nothing in a
// handler may allocate.
char paths[4][PATH_MAX + 16];
struct sigaction previous[3];
volatile sig_atomic_t armed = 0;

void removeAndEnd(int sig)
{
    if (armed)
        for (const char* p : paths) ::unlink(p);
    for (size_t i = 0; i < 3; ++i)
        if (kSignals[i] == sig) ::sigaction(sig, &previous[i], nullptr);
    // Delivered again once this handler returns, with what was there before.
    ::raise(sig);
}

} // namespace

RemoveOnSignal::RemoveOnSignal(const QString& path)
{
    const QByteArray base = QFile::encodeName(path);
    for (size_t i = 0; i < 4; ++i) {
        const QByteArray p = base + kSuffixes[i];
        const size_t n = std::min(size_t(p.size()), sizeof(paths[i]) - 1);
        std::memcpy(paths[i], p.constData(), n);
        paths[i][n] = '\0';
    }
    armed = 1;
    struct sigaction sa { };
    sa.sa_handler = removeAndEnd;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], &sa, &previous[i]);
}

RemoveOnSignal::~RemoveOnSignal()
{
    for (size_t i = 0; i < 3; ++i) ::sigaction(kSignals[i], &previous[i], nullptr);
    armed = 0;
}

} // namespace nubra::server
