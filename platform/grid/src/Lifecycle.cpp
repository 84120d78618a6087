#include "platform/grid/Lifecycle.h"

#include "GridLook.h"

#include <vector>

namespace nubra::grid {

namespace {

struct Unit {
    std::function<void()> initialize, finalize;
    bool done = false;
};

struct Registry {
    std::vector<Unit> units;
    bool initialized = false;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// The layer's own unit: the shared look is built at start-up and dropped at
// finalisation, so nothing of it outlives the library's use of Qt.
const bool ownUnit = [] {
    registry().units.push_back({[] { GridLook::create(); }, [] { GridLook::destroy(); }});
    return true;
}();

} // namespace

void registerUnit(std::function<void()> init, std::function<void()> fini)
{
    Registry& r = registry();
    r.units.push_back({std::move(init), std::move(fini)});
    if (r.initialized) {
        Unit& u = r.units.back();
        if (u.initialize) u.initialize();
        u.done = true;
    }
}

void initialize()
{
    Registry& r = registry();
    if (r.initialized) return;
    r.initialized = true;
    for (Unit& u : r.units) {
        if (u.done) continue;
        if (u.initialize) u.initialize();
        u.done = true;
    }
}

void finalize()
{
    Registry& r = registry();
    for (auto it = r.units.rbegin(); it != r.units.rend(); ++it) {
        if (!it->done) continue;
        it->done = false;
        if (it->finalize) it->finalize();
    }
    r.initialized = false;
}

bool initialized() { return registry().initialized; }

} // namespace nubra::grid
