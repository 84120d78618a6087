#pragma once
// Windows-1252, the Brazilian ANSI code page: one character per byte.

#include <QByteArray>
#include <QString>

namespace nubra::toolkit {

QString decodeCp1252(const QByteArray& bytes);
QChar cp1252Char(unsigned char byte);

} // namespace nubra::toolkit
