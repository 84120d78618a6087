#pragma once
// The dialect's tree in PostgreSQL's SQL: schemas as schemas, the server's
// functions natively where PostgreSQL has them and through the connection's
// pg_temp helpers (PgHelpers.h) where it does not, parameters as $N.

#include "dialect/Emitter.h"

#include <QString>
#include <functional>

namespace nubra::data::postgres {

// What the emitter asks of the connected database.
struct PgCatalog {
    // The expression SYSDATE stands for.
    QString sysdate = QStringLiteral("LOCALTIMESTAMP(0)");
    // Whether a sequence "schema.name" (lower case) exists.
    std::function<bool(const QString& sequence)> sequenceExists;
    // The function of a package routine ("schema.fn"), or an empty text.
    dialect::RoutineLookup routines;
};

class PgEmitter final : public dialect::Emitter {
public:
    explicit PgEmitter(const PgCatalog& catalog) : catalog_(catalog) { }

protected:
    QString name(const dialect::Name& n) override;
    QString table(const dialect::FromItem& f) override;
    QString dual() override { return QStringLiteral("(SELECT 'X' AS dummy) dual"); }
    QString column(const dialect::Expr& c) override;
    QString param(int index) override { return QStringLiteral("$%1").arg(index); }
    QString sysdate() override { return catalog_.sysdate; }
    QString sequence(const dialect::Expr& s) override;
    QString routine(const QString& dotted) override;
    QString rowid(const dialect::Expr& r) override;
    QString call(const dialect::Function& f, const dialect::CallArgs& a) override;
    QString argument(const dialect::Function& f, size_t i, const dialect::Expr& arg, QString sql) override;
    QString concat(const std::vector<QString>& parts) override;
    QString arithmetic(const dialect::Expr& e, const QString& a, const QString& b) override;
    QString convert(const dialect::Expr& e, const QString& sql) override;
    QString cast(const dialect::Expr& c, const QString& value) override;
    QString limit(long long rows) override { return QStringLiteral(" LIMIT %1").arg(rows); }
    QString viewAlias() override { return QStringLiteral("nubra_v%1").arg(++views_); }
    QString forUpdate() override { return QStringLiteral(" FOR UPDATE"); }
    QString comparisonOperand(const dialect::Expr& e, const dialect::Expr& other, const QString& sql) override;

private:
    const PgCatalog& catalog_;
    int views_ = 0;
};

// A quoted name as PostgreSQL must see it: the server's canonical upper case
// becomes PostgreSQL's lower case; a name with lower-case letters stays.
QString pgName(const QString& name);

// The result column name the data layer sees: all lower case is upper-cased.
QString resultColumnName(const QString& name);

} // namespace nubra::data::postgres
