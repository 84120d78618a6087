#include "rubi_import/core/RubiFile.h"

#include "rubi_import/core/Sha256.h"

#include "platform/toolkit/Cp1252.h"
#include "platform/toolkit/SystemError.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace nubra::rubi {

RubiFile::RubiFile(toolkit::FileHandle copy) : fd_(std::move(copy)) { }

RubiFile::RubiFile(QByteArray bytes) : bytes_(std::move(bytes)) { }

qint64 RubiFile::read(qint64 offset, char* buffer, qint64 size) const
{
    if (!fd_) {
        const qint64 n = qBound<qint64>(0, bytes_.size() - offset, size);
        if (n > 0) std::memcpy(buffer, bytes_.constData() + offset, size_t(n));
        return n;
    }
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = pread(fd_.get(), buffer + done, size_t(size - done), off_t(offset + done));
        if (got < 0) {
            if (errno == EINTR) continue;
            throw toolkit::SystemError(QStringLiteral("Não foi possível ler a cópia do arquivo: %1.").arg(toolkit::systemErrorText(errno)));
        }
        if (got == 0) break;
        done += got;
    }
    return done;
}

qint64 RubiFile::countLines(Sha256* hash) const
{
    QByteArray buffer(qsizetype(1) << 16, Qt::Uninitialized);
    qint64 lines = 0, offset = 0;
    char last = '\n';
    for (;;) {
        const qint64 got = read(offset, buffer.data(), buffer.size());
        if (got <= 0) break;
        if (hash) hash->addData(buffer.constData(), got);
        const char* p = buffer.constData();
        const char* const end = p + got;
        while ((p = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p))))) {
            ++lines;
            ++p;
        }
        last = buffer[got - 1];
        offset += got;
    }
    // The last line needs no break; a break at the very end adds no line.
    return lines + (last != '\n' ? 1 : 0);
}

RubiLineReader::RubiLineReader(const RubiFile& file, qsizetype maxLength, qsizetype bufferSize)
    : file_(file), maxLength_(maxLength), buffer_(qMax<qsizetype>(bufferSize, 1), Qt::Uninitialized)
{
    line_.reserve(maxLength);
}

bool RubiLineReader::fill()
{
    if (pos_ < end_) return true;
    if (eof_) return false;
    end_ = qsizetype(file_.read(offset_, buffer_.data(), buffer_.size()));
    pos_ = 0;
    offset_ += end_;
    if (end_ == 0) eof_ = true;
    return end_ > 0;
}

// Copies the bytes of [from, to) but its CRs to the line, at most up to
// maxLength of them; false when a byte past that length was met.
bool RubiLineReader::take(const char* from, const char* to)
{
    while (from < to) {
        const char* cr = static_cast<const char*>(std::memchr(from, '\r', size_t(to - from)));
        const char* stop = cr ? cr : to;
        const qsizetype room = maxLength_ - line_.size();
        if (stop - from > room) {
            line_.append(from, room);
            return false;
        }
        line_.append(from, stop - from);
        from = cr ? cr + 1 : to;
    }
    return true;
}

bool RubiLineReader::next()
{
    line_.clear();
    tooLong_ = false;
    // The rest of a line that was cut, up to and with its LF.
    while (skipRest_ && fill()) {
        const char* start = buffer_.constData() + pos_;
        const void* lf = std::memchr(start, '\n', size_t(end_ - pos_));
        if (lf) {
            pos_ += static_cast<const char*>(lf) - start + 1;
            skipRest_ = false;
        } else {
            pos_ = end_;
        }
    }
    skipRest_ = false;
    if (!fill()) return false;
    // Whole runs up to the LF (or the buffer's end) at a time, found by memchr.
    while (fill()) {
        const char* start = buffer_.constData() + pos_;
        const char* const end = buffer_.constData() + end_;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', size_t(end - start)));
        const char* stop = lf ? lf : end;
        if (!take(start, stop)) {
            // Cut: the rest of the line, from the first byte that did not fit,
            // is skipped before the next line.
            tooLong_ = true;
            skipRest_ = true;
            pos_ = lf ? qsizetype(lf - buffer_.constData()) : end_;
            return true;
        }
        pos_ = qsizetype(stop - buffer_.constData());
        if (lf) {
            ++pos_;
            return true;
        }
    }
    return true; // the last line, without a break
}

void RubiLineReader::decode(QString& out) const
{
    out.resize(line_.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < line_.size(); ++i) d[i] = toolkit::cp1252Char(static_cast<unsigned char>(line_[i]));
}

} // namespace nubra::rubi
