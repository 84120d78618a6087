#pragma once
// A statement the connection runs itself (COMMIT, ROLLBACK, SET ROLE): no
// parameters, no rows; every backend's driver hands these out.

#include "platform/data/Driver.h"

#include <functional>

namespace nubra::data {

class CommandStatement final : public Statement {
public:
    CommandStatement(std::function<void()> run, bool cacheable = true) : run_(std::move(run)), cacheable_(cacheable) {}
    bool cacheable() const override { return cacheable_; }
    const QStringList& paramNames() const override { return none_; }
    void bind(int, const Value&) override {}
    void execute() override { run_(); }
    bool fetch(std::vector<Value>&) override { return false; }
    int columnCount() const override { return 0; }
    QString columnName(int) const override { return QString(); }
    int rowsAffected() const override { return 0; }
    void reset() override {}

private:
    std::function<void()> run_;
    bool cacheable_;
    QStringList none_;
};

} // namespace nubra::data
