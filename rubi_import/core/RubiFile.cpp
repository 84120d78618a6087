/*
 * Walks the bytes once and cuts at each LF, decoding every stretch into its own string. Empty
 * input gives no lines, while an empty line between breaks is kept as an empty string.
 */
#include "RubiFile.h"

#include "platform/toolkit/Cp1252.h"

namespace nubra::rubi {

std::vector<QString> splitRubiLines(const QByteArray& bytes)
{
    std::vector<QString> lines;
    const qsizetype n = bytes.size();
    const char* data = bytes.constData();
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        // Sized for the raw bytes, then cut to k, because dropped CRs leave unused room at the
        // end.
        QString line(end - start, Qt::Uninitialized);
        QChar* out = line.data();
        qsizetype k = 0;
        for (qsizetype i = start; i < end; ++i) {
            const auto b = static_cast<unsigned char>(data[i]);
            if (b != '\r') out[k++] = toolkit::cp1252Char(b);
        }
        line.truncate(k);
        lines.push_back(std::move(line));
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (data[i] == '\n') {
            take(i);
            start = i + 1;
        }
    }
    // The last line needs no break; a break at the very end adds no line.
    if (start < n) take(n);
    return lines;
}

} // namespace nubra::rubi
