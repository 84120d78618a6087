#include "RubiFile.h"

#include "platform/toolkit/Cp1252.h"

namespace nubra::rubi {

std::vector<QString> splitRubiLines(const QByteArray& bytes)
{
    std::vector<QString> lines;
    QString current;
    current.reserve(96);
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\n') {
            lines.push_back(current);
            current.clear();
        } else if (b != '\r') {
            current += toolkit::cp1252Char(b);
        }
    }
    // The last line needs no break; a break at the very end adds no line.
    if (n > 0 && bytes[n - 1] != '\n') lines.push_back(current);
    return lines;
}

} // namespace nubra::rubi
