#pragma once
// Columns of the shell's grids and the formats their cells follow: dates as
// the short date format, amounts with two decimals and the thousands
// separator of the format settings, counts with the separator.

#include "platform/grid/GridColumn.h"

namespace nubra::shell {

// Codigo: a number that names something (an account, a batch), shown as
// it is; Quantidade: a count, with the thousands separator.
enum class Formato { Texto, Codigo, Quantidade, Data, DataHora, Valor };

// A column named after its field; numbers and amounts to the right.
grid::GridColumn coluna(const QString& field, const QString& caption, int width, Formato formato = Formato::Texto);

QString textoValor(double valor);
QString textoInteiro(qint64 n);
// dd/mm/yyyy hh:mm, the date as the short date format has it.
QString textoDataHora(double days);

} // namespace nubra::shell
