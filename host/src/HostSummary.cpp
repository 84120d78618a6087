#include "host/HostSummary.h"

#include "common/SqlText.h"
#include "platform/data/Query.h"

namespace nubra::host {

HostSummary readHostSummary(const QString& alias, qint64 empresa, int maxLotes)
{
    HostSummary s;
    s.empresa = empresa;
    data::Query q(alias);
    q.setSql(common::sqlText(u"SELECT RAZAO_SOCIAL FROM NUBRA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsInteger(empresa);
    q.open();
    if (!q.isEmpty()) s.nomeEmpresa = q.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    q.close();
    s.lotes = common::listarLotes(alias, empresa);
    if (int(s.lotes.size()) > maxLotes) s.lotes.resize(size_t(maxLotes));
    return s;
}

} // namespace nubra::host
