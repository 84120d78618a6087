#pragma once
// Start-up and finalisation of the grid layer inside a loaded library: units
// register work that must wait until the library's start-up block runs it,
// and their finalisation runs when the library lets go, last registered first.

#include <functional>

namespace nubra::grid {

// Registers a unit; it runs at once when the layer is already initialised.
void registerUnit(std::function<void()> initialize, std::function<void()> finalize);
// Runs the deferred initialisations in order of registration (once).
void initialize();
// Runs the finalisations of the initialised units, the last registered first.
void finalize();
bool initialized();

} // namespace nubra::grid
