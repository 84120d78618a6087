#pragma once
// The fields of a RUBI line converted straight from its bytes (Windows-1252,
// one character per byte), with the same acceptance as the conversions of
// RubiLayout.h over its text, but no text built per field: the run reads its
// copy this way.

#include "rubi_import/core/RubiLayout.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

namespace nubra::rubi::bytes {

// The field's bytes, as cut() cuts the text (shorter at the line's end).
QByteArrayView cut(QByteArrayView line, RubiField field);

std::optional<qint32> inteiroAparado(QByteArrayView line, RubiField field);
std::optional<qint32> inteiroSemAparar(QByteArrayView line, RubiField field);
std::optional<qint64> centavosDaLinha(QByteArrayView line);
QString complementoDaLinha(QByteArrayView line);

// Dates as the short date format reads them, its order of day, month and
// year and the century of two-digit years taken once: one reader per pass.
// The last date read is kept, since a file's lines mostly share it.
class DatasDaLinha {
public:
    DatasDaLinha();
    std::optional<double> operator()(QByteArrayView line);

private:
    int ordem_[3]; // what each part is: 0 day, 1 month, 2 year
    int anoAtual_;
    char ultima_[8];
    bool temUltima_ = false;
    std::optional<double> resposta_;
};

} // namespace nubra::rubi::bytes
