#pragma once
// The copy of a RUBI export, read in chunks and never held whole: lines end
// at LF (a CR right before it belongs to the break, a lone CR is dropped),
// the last line needs no break, text is Windows-1252 with one character per
// byte, and a byte-order mark is ordinary text of the first line.

#include "platform/toolkit/FileHandle.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace nubra::rubi {

class Sha256;

class RubiFile {
public:
    // The run's copy, read through its descriptor by offset.
    explicit RubiFile(toolkit::FileHandle copy);
    // Bytes held in memory (a run prepared without a file).
    explicit RubiFile(QByteArray bytes);

    // Up to `size` bytes from `offset`; fewer only at the end of the file.
    // A read error throws toolkit::SystemError with a Portuguese text.
    qint64 read(qint64 offset, char* buffer, qint64 size) const;
    // The number of lines, counted without holding any of them; the bytes
    // read go through `hash` too when one is given (one pass for both).
    qint64 countLines(Sha256* hash = nullptr) const;

private:
    toolkit::FileHandle fd_;
    QByteArray bytes_;
};

// Reads the lines of a file from its first one, holding one line of at most
// `maxLength` characters: a longer line is reported as too long as soon as
// it passes that length, and the rest of it is skipped, unread until the
// next line is asked for.
class RubiLineReader {
public:
    explicit RubiLineReader(const RubiFile& file, qsizetype maxLength, qsizetype bufferSize = qsizetype(1) << 16);

    // Moves to the next line; false after the last one.
    bool next();
    // The line's bytes without CRs; at most maxLength of them.
    const QByteArray& bytes() const { return line_; }
    // Whether the line has more than maxLength characters.
    bool tooLong() const { return tooLong_; }
    // The line's text, decoded into `out` (its storage is reused).
    void decode(QString& out) const;

private:
    bool fill();
    bool take(const char* from, const char* to);

    const RubiFile& file_;
    qsizetype maxLength_;
    QByteArray buffer_;
    qsizetype pos_ = 0; // next byte of buffer_ to look at
    qsizetype end_ = 0; // bytes of buffer_ that hold data
    qint64 offset_ = 0; // file offset of buffer_'s end
    bool eof_ = false;
    bool skipRest_ = false; // the current line was cut: skip to its LF first
    QByteArray line_;
    bool tooLong_ = false;
};

} // namespace nubra::rubi
