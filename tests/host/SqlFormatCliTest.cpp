// nubra sql writes numbers and dates as the program's other tables do (the
// format settings, Brazilian by default), and plain with --bruto, on every
// backend: exact decimals, whole numbers, negatives, big and small ones, a
// date with and without its time, a null.

#include "support/TestLedger.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using nubra::test::Backend;

QString sql(const QString& banco, const QString& statement, const QStringList& more, const QString& decimal, const QString& thousands)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), decimal);
    env.insert(QStringLiteral("NUBRA_THOUSAND_SEPARATOR"), thousands);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY),
            QStringList{QStringLiteral("sql"), QStringLiteral("--banco"), banco} + more + QStringList{statement});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The one data row, its cells trimmed.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    QStringList cells;
    if (lines.size() > 2)
        for (const QString& c : lines[2].split(u'|')) cells << c.trimmed();
    return cells.join(u'|');
}

class SqlFormat : public ::testing::TestWithParam<Backend> { };

TEST_P(SqlFormat, NumbersAndDatesInTheOneFormatOrPlain)
{
    const nubra::test::TestLedger ledger(GetParam(), true);
    if (!ledger.available()) return;
    // Company 1's closing date is 31/12/2025 in the demo ledger.
    const QString statement = QStringLiteral("SELECT 1234567.5 A, 4480.10 B, -0.05 C, 42 D, 0.125 E, DATA_FECHAMENTO F, NULL G, 'x;1.5' H "
                                             "FROM NUBRA_FIS.FECHAMENTO_CONTABIL WHERE CODIGO_EMPRESA = 1");
    struct Case {
        QStringList options;
        const char* decimal;
        const char* thousands;
        const char* row;
    } cases[] = {
        {{}, ",", ".", "1.234.567,50|4.480,10|-0,05|42|0,125|31/12/2025||x;1.5"},
        {{}, ".", ",", "1,234,567.50|4,480.10|-0.05|42|0.125|31/12/2025||x;1.5"},
        {{QStringLiteral("--bruto")}, ",", ".", "1234567.5|4480.1|-0.05|42|0.125|2025-12-31 00:00:00||x;1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(sql(ledger.serverName(), statement, c.options, QString::fromLatin1(c.decimal), QString::fromLatin1(c.thousands)),
                  QString::fromUtf8(c.row));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SqlFormat, ::testing::ValuesIn(nubra::test::kBackends), nubra::test::backendParamName);

} // namespace
