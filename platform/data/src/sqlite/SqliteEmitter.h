#pragma once
// The dialect's tree in SQLite's SQL: schema objects as one table name
// "SCHEMA.TABLE", the server's functions as the SQL functions the driver
// registers, exact decimal arithmetic, parameters as ?N.

#include "dialect/Emitter.h"

namespace nubra::data::sqlite {

class SqliteEmitter final : public dialect::Emitter {
public:
    explicit SqliteEmitter(dialect::RoutineLookup routines) : routines_(std::move(routines)) { }

protected:
    QString name(const dialect::Name& n) override;
    QString table(const dialect::FromItem& f) override;
    QString dual() override { return QStringLiteral("DUAL"); }
    QString column(const dialect::Expr& c) override;
    QString param(int index) override { return QStringLiteral("?%1").arg(index); }
    QString sysdate() override { return QStringLiteral("NUBRA_SYSDATE()"); }
    QString sequence(const dialect::Expr& s) override;
    QString routine(const QString& dotted) override;
    QString rowid(const dialect::Expr& r) override;
    QString call(const dialect::Function& f, const dialect::CallArgs& a) override;
    QString argument(const dialect::Function& f, size_t i, const dialect::Expr& arg, QString sql) override;
    QString concat(const std::vector<QString>& parts) override;
    QString arithmetic(const dialect::Expr& e, const QString& a, const QString& b) override;
    QString convert(const dialect::Expr& e, const QString& sql) override;
    QString cast(const dialect::Expr& c, const QString& value) override;
    QString limit(long long rows) override { return QStringLiteral(" LIMIT %1 OFFSET 0").arg(rows); }
    QString viewAlias() override { return QString(); }
    QString forUpdate() override;
    // SQLite compares a bound number with a NUMBER column through the
    // column's affinity; a function around the parameter would cost an
    // UPDATE its one-pass plan (rowids gathered in memory).
    bool convertsNumberParamsWhenBound() const override { return true; }

private:
    dialect::RoutineLookup routines_;
};

} // namespace nubra::data::sqlite
