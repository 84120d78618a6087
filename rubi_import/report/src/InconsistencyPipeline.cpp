#include "InconsistencyPipeline.h"

#include "platform/report/ReportError.h"

namespace nubra::rubi {

QString InconsistencyPipeline::text(int row, const QString& field) const
{
    const Inconsistency& r = m_rows.at(size_t(row));
    if (field == u"LINHA") return QString::number(r.linha);
    if (field == u"CAMPO") return r.campo;
    // MENSAGEM is printed whole, however long: the column's 2000 characters
    // were a storage limit, and cutting a message would hide its cause.
    if (field == u"MENSAGEM") return r.mensagem;
    throw report::ReportError(QStringLiteral("Campo desconhecido da lista de inconsistências: %1").arg(field));
}

} // namespace nubra::rubi
