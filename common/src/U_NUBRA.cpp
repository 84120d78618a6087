#include "common/U_NUBRA.h"

#include "common/Sequencia.h"
#include "common/SqlText.h"
#include "platform/data/Query.h"

#include <stdexcept>

namespace nubra::common {

namespace {

// A function, not a global: the start-up block runs from a static initialiser.
QString kAlias() { return QStringLiteral("Data_Base"); }

} // namespace

QString GetNomeEmpresa(double codigoEmpresa)
{
    if (codigoEmpresa <= 0) return QStringLiteral("<Todas>");
    data::Query q(kAlias());
    q.setSql(sqlText(u"select RAZAO_SOCIAL NOME from NUBRA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    q.paramByName(QStringLiteral("empresa")).setAsFloat(codigoEmpresa);
    q.open();
    if (q.isEmpty()) return QString();
    // Whole-Unicode capitals: an ASCII-only fold printed "COMéRCIO" in report headers.
    return q.fieldByName(QStringLiteral("NOME")).asString().toUpper();
}

qint32 GetEmpresaAtual()
{
    data::Query q(kAlias());
    q.setSql(sqlText(u"select NUBRA.PKG_NUBRA.Get_Empresa EMPRESA from dual"));
    q.open();
    return qint32(q.fieldByName(QStringLiteral("EMPRESA")).asInteger());
}

double GetProximoSequencial(const QString& sequencia)
{
    // The import engine draws its entry ids the same way; one implementation.
    return proximoSequencial(kAlias(), sequencia);
}

double GetDataServidor()
{
    data::Query q(kAlias());
    q.setSql(sqlText(u"SELECT SYSDATE \"Data\" FROM DUAL"));
    q.open();
    return q.fieldByName(QStringLiteral("Data")).asDateTime();
}

QString GetParametrosSessao()
{
    data::Query q(QStringLiteral("data_base"));
    q.setSql(sqlText(u"select * from nubra.nubra_session where name like '*BDE*%' order by n_value"));
    q.open();
    QString result;
    for (; !q.eof(); q.next()) {
        QString name = q.fieldByName(QStringLiteral("name")).asString();
        name.remove(QStringLiteral("*BDE*"), Qt::CaseSensitive);
        result += name + u'=' + q.fieldByName(QStringLiteral("c_value")).asString() + QStringLiteral("\r\n");
    }
    q.close();
    q.setSql(sqlText(u"delete nubra.nubra_session where name like '*BDE*%'"));
    q.execSQL();
    return result;
}

} // namespace nubra::common
