#pragma once
// Turns a FontSpec into the QFont that is measured and drawn. Arial maps to
// Liberation Sans (same metrics) when the system has no Arial.

#include "FontSpec.h"

#include <QFont>

namespace nubra::report {

QFont resolveFont(const FontSpec& spec);

} // namespace nubra::report
