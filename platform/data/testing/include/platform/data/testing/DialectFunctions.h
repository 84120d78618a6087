#pragma once
// The embedded ledger's SQL functions on a bare in-memory connection, for
// tests of those functions beneath the translator: runs SQLite's own SQL on
// a connection where the dialect's functions are registered as every ledger
// connection registers them. Failures throw std::runtime_error with the
// message the statement failed with.

#include <QChar>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace nubra::data::testing {

class DialectFunctions {
public:
    // decimal: the session's decimal character.
    explicit DialectFunctions(QChar decimal = u'.');
    ~DialectFunctions();
    DialectFunctions(const DialectFunctions&) = delete;
    DialectFunctions& operator=(const DialectFunctions&) = delete;

    void exec(const QString& sql);
    // The statement run once per row of bound values (integers, doubles,
    // texts, null), all in one transaction.
    void execRows(const QString& sql, const std::vector<QVariantList>& rows);
    // The first column of the first row as SQLite holds it: qlonglong,
    // double, QString, or a null QVariant (also without a row).
    QVariant value(const QString& sql);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace nubra::data::testing
