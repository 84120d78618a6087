#pragma once
// Money as whole cents: exact from the file's columns to the ledger's bound
// parameters and the totals, whatever the number of lines.

#include <QString>
#include <QtGlobal>

namespace nubra::rubi {

using Centavos = qint64;

// "-1234.05": the digits as the ledger and JSON take them.
QString textoDecimal(Centavos valor);
// "1.234,05" with the separators given (a Brazilian's by default): as a
// user reads it, exact whatever the size.
QString textoComSeparadores(Centavos valor, QChar decimal = u',', QChar milhar = u'.');
// The nearest double, for what holds only doubles.
double emReais(Centavos valor);

} // namespace nubra::rubi
