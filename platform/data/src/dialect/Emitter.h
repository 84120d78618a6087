#pragma once
// Writes a typed tree as one backend's SQL. The walk over statements,
// queries and expressions is shared; what differs between backends (names,
// parameters, the dialect's functions, conversions, dates, limits) is each
// driver's own emitter.

#include "dialect/Catalogue.h"
#include "dialect/Translation.h"
#include "dialect/Tree.h"
#include "dialect/Typing.h"

#include <functional>

namespace nubra::data::dialect {

// Maps an upper-case dotted routine name ("NUBRA.PKG_NUBRA.GET_EMPRESA") to
// the backend's function for it; an empty text when there is none.
using RoutineLookup = std::function<QString(const QString& dottedName)>;

class Emitter {
public:
    virtual ~Emitter() = default;

    // The statement in the backend's SQL.
    Translation emit(const Statement& s, const Typing& typing);

protected:
    QString expr(const Expr& e);
    QString query(const Query& q);
    QString quoteString(const QString& s) const;

    // What each backend writes its own way.
    virtual QString name(const Name& n) = 0;      // a column or alias name
    virtual QString table(const FromItem& f) = 0; // a table of FROM or the target of DML
    virtual QString dual() = 0;                   // the one-row table, with its alias when it needs one
    virtual QString column(const Expr& c) = 0;    // a column reference
    virtual QString param(int index) = 0;         // parameter N (1-based)
    virtual QString sysdate() = 0;
    virtual QString sequence(const Expr& s) = 0;        // seq.NEXTVAL
    virtual QString routine(const QString& dotted) = 0; // the function of a package routine
    virtual QString rowid(const Expr& r) = 0;
    virtual QString call(const Function& f, const CallArgs& a) = 0;
    virtual QString argument(const Function& f, size_t i, const Expr& arg, QString sql) = 0; // as the row takes it
    virtual QString concat(const std::vector<QString>& parts) = 0;
    virtual QString arithmetic(const Expr& e, const QString& a, const QString& b) = 0; // + - * / of typed operands
    virtual QString convert(const Expr& e, const QString& sql) = 0;                    // e.as applied
    virtual QString cast(const Expr& c, const QString& value) = 0;
    virtual QString limit(long long rows) = 0;
    virtual QString viewAlias() = 0; // for an inline view written without one
    virtual QString forUpdate() = 0;
    virtual QString rowidHeading() { return QString(); } // an alias that keeps a ROWID item's name
    virtual QString numberLiteral(const QString& text) { return text; }
    // Whether a parameter taken as a number is written as bound, its text
    // converted by the driver when it binds (Translation::numberParams).
    virtual bool convertsNumberParamsWhenBound() const { return false; }
    // One side of a comparison, knowing the other (a backend that cannot
    // type a parameter from its bound value types it from the other side).
    virtual QString comparisonOperand(const Expr&, const Expr&, const QString& sql) { return sql; }

private:
    QString bare(const Expr& e);
    QString operand(const Expr& e);
    QString select(const Select& s);
    QString fromItem(const FromItem& f);
    QString statement(const Statement& s);
    void concatParts(const Expr& e, std::vector<QString>& out);
    static void forEachParam(const Statement& s, std::vector<int>& out);

    // A block's statements each number their own parameters: global index
    // (the block's) -> the statement's, while one is written.
    std::vector<int> localParam_;
    std::vector<int> numberParams_; // of the statement being written
    std::vector<int> otherParams_;
    std::vector<int> onlyNumbers() const;
};

} // namespace nubra::data::dialect
