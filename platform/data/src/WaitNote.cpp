#include "platform/data/WaitNote.h"

namespace nubra::data {

namespace {

std::function<void(const QString&)>& notifierSlot()
{
    static std::function<void(const QString&)> n;
    return n;
}

} // namespace

QString waitingText() { return QStringLiteral("Aguardando outra gravação terminar…"); }

void setWaitNotifier(std::function<void(const QString&)> notifier) { notifierSlot() = std::move(notifier); }

void noteWaiting()
{
    if (notifierSlot()) notifierSlot()(waitingText());
}

} // namespace nubra::data
