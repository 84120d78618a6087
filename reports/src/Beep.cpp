#include "reports/Beep.h"

#include <QApplication>

namespace nubra::reports {

namespace {
std::function<void()>& beepFunction()
{
    static std::function<void()> f;
    return f;
}
} // namespace

void Beep()
{
    if (beepFunction())
        beepFunction()();
    else
        QApplication::beep();
}

void SetBeepFunction(std::function<void()> beep) { beepFunction() = std::move(beep); }

} // namespace nubra::reports
