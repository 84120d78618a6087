#pragma once
// A throw-away PostgreSQL cluster of the test's own
// (scripts/pg-test-cluster.sh: a Unix socket in its folder, trust for local
// connections), for what would disturb every other test on the shared one:
// an immediate shutdown, another authentication method. Needs NUBRA_SCRIPTS.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <libpq-fe.h>
#include <unistd.h>

namespace nubra::test {

class PgOwnCluster {
public:
    PgOwnCluster()
    {
        // The script hands the folder to the server's account under root.
        QFile::setPermissions(dir_.path(), QFileDevice::Permissions(0x7755));
        folder_ = dir_.path() + QStringLiteral("/cluster");
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(NUBRA_SCRIPTS "/pg-test-cluster.sh"), QStringLiteral("start"), folder_});
        p.waitForFinished(120000);
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            uri_ = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
        else
            why_ = QString::fromUtf8(p.readAllStandardError());
    }
    ~PgOwnCluster()
    {
        if (uri_.isEmpty()) return;
        stopImmediately();
    }
    PgOwnCluster(const PgOwnCluster&) = delete;
    PgOwnCluster& operator=(const PgOwnCluster&) = delete;

    const QString& uri() const { return uri_; }
    const QString& why() const { return why_; }
    void stopImmediately() { pgCtl({QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")}); }
    void start()
    {
        pgCtl({QStringLiteral("-l"), folder_ + QStringLiteral("/server.log"), QStringLiteral("-w"), QStringLiteral("-o"),
               QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1'").arg(folder_), QStringLiteral("start")});
    }

    // From now on every connection authenticates with a password (SCRAM),
    // the script's superuser's too: the caller creates its roles first.
    // Returns once the server applies it (a reload is not waited for).
    bool requirePasswords()
    {
        QFile hba(folder_ + QStringLiteral("/data/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) || hba.write("local all all scram-sha-256\n") < 0) return false;
        hba.close();
        pgCtl({QStringLiteral("reload")});
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            PGconn* c = PQconnectdb(uri_.toUtf8().constData());
            const bool refused = PQstatus(c) != CONNECTION_OK;
            PQfinish(c);
            if (refused) return true;
            QThread::msleep(20);
        }
        return false;
    }

private:
    // pg_ctl as the cluster's owner (the server's account under root).
    void pgCtl(const QStringList& args) const
    {
        const QString pgCtl = qEnvironmentVariable("PGBIN", QStringLiteral("/usr/lib/postgresql/15/bin")) + QStringLiteral("/pg_ctl");
        QStringList all{QStringLiteral("-D"), folder_ + QStringLiteral("/data")};
        all += args;
        QProcess p;
        if (::geteuid() == 0)
            p.start(QStringLiteral("runuser"),
                    QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), pgCtl} + all);
        else
            p.start(pgCtl, all);
        p.waitForFinished(120000);
    }

    QTemporaryDir dir_;
    QString folder_, uri_, why_;
};

} // namespace nubra::test
