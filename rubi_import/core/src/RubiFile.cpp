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
    while (fill()) {
        const char c = buffer_[pos_++];
        if (c == '\n') return true;
        if (c == '\r') continue;
        if (line_.size() == maxLength_) {
            tooLong_ = true;
            skipRest_ = true;
            return true;
        }
        line_.append(c);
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
