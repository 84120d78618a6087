#include "CarimboDosLotes.h"

#include "platform/data/Query.h"

namespace nubra::shell {

QString carimboDosLotes(const QString& alias, qint64 empresa)
{
    data::Query q(alias);
    q.setSql(QStringLiteral("SELECT COUNT(*) N, MAX(L.ID_LOTE) ULTIMO, SUM(CASE WHEN L.SITUACAO = 'D' THEN 1 ELSE 0 END) DESFEITOS "
                            "FROM NUBRA_FIS.LOTE_IMPORTACAO L WHERE L.CODIGO_EMPRESA = :empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsInteger(empresa);
    q.open();
    return QStringLiteral("%1/%2/%3")
        .arg(q.fieldByName(QStringLiteral("N")).asString(), q.fieldByName(QStringLiteral("ULTIMO")).asString(),
             q.fieldByName(QStringLiteral("DESFEITOS")).asString());
}

} // namespace nubra::shell
