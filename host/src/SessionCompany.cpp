#include "host/SessionCompany.h"

#include "platform/data/Query.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QStandardPaths>

namespace nubra::host {

namespace {

QSettings state()
{
    return QSettings(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/nubra/sessao.ini"),
                     QSettings::IniFormat);
}

// A ledger's name can be a URI: its hash makes a key of any text.
QString key(const QString& ledger)
{
    return QStringLiteral("ultima_empresa/") +
        QString::fromLatin1(QCryptographicHash::hash(ledger.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
}

} // namespace

Companies sessionCompanies(const QString& alias)
{
    Companies out;
    data::Query q(alias);
    q.setSql(
        QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL FROM NUBRA_FIS.EMPRESA WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM "
                       "NUBRA.EMPRESAS_PERMITIDAS) AND CODIGO_EMPRESA NOT IN (SELECT CODIGO_EMPRESA_FILIAL FROM NUBRA_FIS.FILIAL "
                       "WHERE CODIGO_EMPRESA <> CODIGO_EMPRESA_FILIAL AND COLIGADA = 0) ORDER BY CODIGO_EMPRESA"));
    for (q.open(); !q.eof(); q.next()) out.emplace_back(q.field(0).asInteger(), q.field(1).asString());
    return out;
}

qint64 startCompany(std::optional<qint64> given, const Companies& companies, const QString& ledger, qint64 fallback)
{
    if (given) return *given;
    const qint64 last = state().value(key(ledger), 0).toLongLong();
    for (const auto& c : companies)
        if (c.first == last) return last;
    return companies.empty() ? fallback : companies.front().first;
}

void rememberCompany(const QString& ledger, qint64 empresa)
{
    QSettings s = state();
    s.setValue(key(ledger), empresa);
    s.sync();
}

} // namespace nubra::host
