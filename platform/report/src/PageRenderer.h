#pragma once
// Draws one laid-out page on any painter. Millimetres become device pixels
// through the device's logical resolution, which also sizes the fonts.

#include "platform/report/DisplayList.h"

class QPainter;

namespace nubra::report {

// topLeft: where the page's corner lies on the device, in device pixels.
void renderPage(QPainter& painter, const Page& page, QPointF topLeft = {});

} // namespace nubra::report
