#include "rubi_import/core/Escolhas.h"

#include "ImportStatements.h"

#include "platform/data/Query.h"

#include <algorithm>

namespace nubra::rubi {

namespace {

QList<qint64> codigos(data::Query& q, const QString& coluna)
{
    QList<qint64> lista;
    for (q.open(); !q.eof(); q.next()) {
        const qint64 codigo = q.fieldByName(coluna).asInteger();
        if (!lista.contains(codigo)) lista << codigo;
    }
    std::sort(lista.begin(), lista.end());
    return lista;
}

} // namespace

QString sqlEmpresa() { return QString::fromUtf8(sql::kEmpresas); }
QString sqlFilial() { return QString::fromUtf8(sql::kFiliais); }

QList<qint64> empresasOferecidas(const QString& databaseAlias)
{
    data::Query q(databaseAlias);
    q.setSql(sqlEmpresa());
    return codigos(q, QStringLiteral("CODIGO_EMPRESA"));
}

QList<qint64> filiaisOferecidas(const QString& databaseAlias, qint64 codigoEmpresa)
{
    data::Query q(databaseAlias);
    q.setSql(sqlFilial());
    q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setAsFloat(double(codigoEmpresa));
    q.paramByName(QStringLiteral("CODIGO_FILIAL")).setAsFloat(0);
    return codigos(q, QStringLiteral("CODIGO_FILIAL"));
}

} // namespace nubra::rubi
