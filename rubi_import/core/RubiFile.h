#pragma once
// Reading a RUBI export into numbered lines: lines end at LF (a CR right
// before it belongs to the break, a lone CR is dropped), the last line needs
// no break, text is Windows-1252 with one character per byte, and a byte-order
// mark is ordinary text of the first line.

#include <QByteArray>
#include <QString>
#include <vector>

namespace nubra::rubi {

std::vector<QString> splitRubiLines(const QByteArray& bytes);

} // namespace nubra::rubi
