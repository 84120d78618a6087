#pragma once
// Named statement parameters. A name occurs once in the list however often
// the statement uses it; every occurrence takes the one value bound to it.

#include "platform/data/Value.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace nubra::data {

class Param {
public:
    explicit Param(const QString& name) : name_(name) { }

    const QString& name() const { return name_; }
    bool isBound() const { return bound_; }
    DataType dataType() const { return type_; }
    const Value& value() const { return value_; }

    void setAsString(const QString& v);
    void setAsFloat(double v);
    void setAsInteger(qint64 v);
    // An exact decimal: unscaled / 10^scale (see Value::decimal).
    void setAsDecimal(qint64 unscaled, int scale);
    void setAsDateTime(double days);
    void setNull(DataType type = DataType::Null);
    void setValue(const Value& v);
    void clear();

private:
    QString name_;
    DataType type_ = DataType::Null;
    Value value_;
    bool bound_ = false;
};

class Params {
public:
    Params() = default;
    explicit Params(const QStringList& names);

    int count() const { return int(items_.size()); }
    Param& operator[](int i) { return items_.at(size_t(i)); }
    const Param& operator[](int i) const { return items_.at(size_t(i)); }
    // Looks the name up without regard to case; fails for an unknown name.
    Param& byName(const QString& name);
    const Param& byName(const QString& name) const;
    Param* find(const QString& name);
    const Param* find(const QString& name) const;
    // Rebuilds the list for new names, keeping the values of names that stay.
    void rebuild(const QStringList& names);

private:
    std::vector<Param> items_;
};

} // namespace nubra::data
