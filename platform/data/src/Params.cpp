#include "platform/data/Params.h"

#include "platform/data/Errors.h"

namespace nubra::data {

void Param::setAsString(const QString& v) { setValue(Value::text(v)); }
void Param::setAsFloat(double v) { setValue(Value::real(v)); }
void Param::setAsInteger(qint64 v) { setValue(Value::integer(v)); }
void Param::setAsDecimal(qint64 unscaled, int scale) { setValue(Value::decimal(unscaled, scale)); }
void Param::setAsDateTime(double days) { setValue(Value::dateTime(days)); }

void Param::setNull(DataType type)
{
    type_ = type;
    value_ = Value();
    bound_ = true;
}

void Param::setValue(const Value& v)
{
    type_ = v.type();
    value_ = v;
    bound_ = true;
}

void Param::clear()
{
    type_ = DataType::Null;
    value_ = Value();
    bound_ = false;
}

Params::Params(const QStringList& names) { rebuild(names); }

Param* Params::find(const QString& name)
{
    // Callers mostly spell a name as the statement does: try that first.
    for (Param& p : items_)
        if (p.name() == name) return &p;
    for (Param& p : items_)
        if (p.name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

const Param* Params::find(const QString& name) const { return const_cast<Params*>(this)->find(name); }

Param& Params::byName(const QString& name)
{
    if (Param* p = find(name)) return *p;
    throw DataAccessError(QStringLiteral("Parameter '%1' not found").arg(name));
}

const Param& Params::byName(const QString& name) const { return const_cast<Params*>(this)->byName(name); }

void Params::rebuild(const QStringList& names)
{
    // Same names in the same order: keep everything as it is.
    if (int(items_.size()) == names.size()) {
        bool same = true;
        for (qsizetype i = 0; i < names.size() && same; ++i) same = items_[size_t(i)].name() == names[i];
        if (same) return;
    }
    std::vector<Param> next;
    next.reserve(size_t(names.size()));
    for (const QString& n : names) {
        if (const Param* old = find(n))
            next.push_back(*old);
        else
            next.emplace_back(n);
    }
    items_ = std::move(next);
}

} // namespace nubra::data
