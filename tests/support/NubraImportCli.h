#pragma once
// `nubra` run as a child process with a temporary folder of the test
// process's own, and `nubra importar-rubi` with the Brazilian decimal comma.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

namespace nubra::test {

struct CliRun {
    int status;
    QString out;
    QString err;
};

// adjust changes the child's environment; workingDir, when given, is where
// it runs (a keyword string is a file name to the embedded ledger).
inline CliRun runNubra(const QStringList& args, const std::function<void(QProcessEnvironment&)>& adjust = {},
                       const QString& workingDir = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The runs' private folder goes under a temporary folder of this process's own.
    static const QTemporaryDir tmp;
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    if (adjust) adjust(env);
    p.setProcessEnvironment(env);
    if (!workingDir.isEmpty()) p.setWorkingDirectory(workingDir);
    p.start(QStringLiteral(NUBRA_BINARY), args);
    p.waitForFinished(120000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline CliRun nubraImport(const QStringList& args)
{
    return runNubra(QStringList{QStringLiteral("importar-rubi")} + args,
                    [](QProcessEnvironment& env) { env.insert(QStringLiteral("NUBRA_DECIMAL_SEPARATOR"), QStringLiteral(",")); });
}

} // namespace nubra::test
