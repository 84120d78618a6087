#pragma once
// The device page layout of a document: its paper with no device margins
// (the report's own margins are already in the display lists).

#include "platform/report/DisplayList.h"

#include <QPageLayout>

namespace nubra::report {

QPageLayout pageLayoutOf(const Document& document);

} // namespace nubra::report
