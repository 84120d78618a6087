#include "SqliteLedgerFile.h"

#include <QFileInfo>
#include <stdexcept>

namespace nubra::data::testing {

QString ledgerFile(const QStringList& params)
{
    for (const QString& p : params) {
        const qsizetype eq = p.indexOf(u'=');
        if (eq > 0 && p.left(eq).trimmed().compare(QLatin1String("SERVER NAME"), Qt::CaseInsensitive) == 0) return p.mid(eq + 1);
    }
    return QString();
}

SqliteLedgerFile::SqliteLedgerFile(const QStringList& params)
{
    const QString file = ledgerFile(params);
    if (sqlite3_open_v2(file.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open the ledger " + file.toStdString() + ": " + message);
    }
    // The system's connections may hold the file for a moment.
    sqlite3_busy_timeout(db_, 5000);
}

SqliteLedgerFile::~SqliteLedgerFile() { sqlite3_close(db_); }

void SqliteLedgerFile::exec(const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : sqlite3_errmsg(db_);
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

QString SqliteLedgerFile::text(const char* sql)
{
    sqlite3_stmt* st = nullptr;
    QString result;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db_));
    if (sqlite3_step(st) == SQLITE_ROW) result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return result;
}

QString sqliteTable(const QString& table)
{
    QString name = table.toUpper();
    name.replace(u'"', QLatin1String("\"\""));
    return u'"' + name + u'"';
}

} // namespace nubra::data::testing
