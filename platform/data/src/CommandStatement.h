#pragma once
// Statements that return no rows, which every backend's driver hands out:
// the ones the connection runs itself (COMMIT, ROLLBACK, SET ROLE) and
// anonymous blocks.

#include "platform/data/Driver.h"

#include <functional>

namespace nubra::data {

// The row side of a statement without a result set.
class RowlessStatement : public Statement {
public:
    bool fetch(std::vector<Value>&) override { return false; }
    int columnCount() const override { return 0; }
    QString columnName(int) const override { return QString(); }
};

// Runs a function of the connection; no parameters.
class CommandStatement final : public RowlessStatement {
public:
    CommandStatement(std::function<void()> run, bool cacheable = true) : run_(std::move(run)), cacheable_(cacheable) { }
    bool cacheable() const override { return cacheable_; }
    const QStringList& paramNames() const override { return none_; }
    void bind(int, const Value&) override { }
    void execute() override { run_(); }
    int rowsAffected() const override { return 0; }
    void reset() override { }

private:
    std::function<void()> run_;
    bool cacheable_;
    QStringList none_;
};

} // namespace nubra::data
