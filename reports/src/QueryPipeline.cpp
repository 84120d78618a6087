#include "QueryPipeline.h"

#include "platform/data/Query.h"
#include "platform/report/ReportError.h"

namespace nubra::reports {

int QueryPipeline::rowCount() const { return query_.active() ? query_.recordCount() : 0; }

QString QueryPipeline::text(int row, const QString& field) const
{
    const int index = query_.fieldIndex(field);
    if (index < 0) throw report::ReportError(QStringLiteral("Campo %1 não encontrado").arg(field));
    return query_.valueAt(row, index).toText();
}

} // namespace nubra::reports
