#pragma once
// `nubra importar-rubi` run as a child process with the Brazilian decimal
// comma and a temporary folder of the test process's own.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace nubra::test {

struct CliRun {
    int status;
    QString out;
    QString err;
};

inline CliRun nubraImport(const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(","));
    // The runs' private folder goes under a temporary folder of this process's own.
    static const QTemporaryDir tmp;
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NUBRA_BINARY), QStringList{QStringLiteral("importar-rubi")} + args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace nubra::test
