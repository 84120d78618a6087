#pragma once
// The default beep, replaceable so tests can record it.

#include <functional>

namespace nubra::reports {

void Beep();
// An empty function restores the system beep.
void SetBeepFunction(std::function<void()> beep);

} // namespace nubra::reports
