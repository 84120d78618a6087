#pragma once
// The parse tree of one statement of the server's dialect: what the parser
// builds, the typing pass annotates and the rewrites change, and what each
// driver's emitter writes its own SQL from. No backend's vocabulary in here.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace nubra::data::dialect {

// What the typing pass knows of a value.
enum class Type : unsigned char { Unknown, Number, Text, Date };

// A name as written: unquoted names are kept in upper case (as the server
// stores them), quoted ones exactly as written.
struct Name {
    QString text;
    bool quoted = false;
    bool empty() const { return text.isEmpty(); }
    bool is(const char* upper) const { return !quoted && text == QLatin1String(upper); }
};

struct Query;
struct Expr;
using ExprPtr = std::unique_ptr<Expr>;
using QueryPtr = std::unique_ptr<Query>;

struct Expr {
    enum Kind {
        Column,   // path = [qualifier...], name
        Param,    // name; index (1-based, in order of first use)
        Number,   // text: the literal as written
        String,   // text: the value (never empty: '' is Null)
        Null,     //
        Call,     // name (upper case): a catalogued function; args; distinct; star (COUNT(*))
        Routine,  // name: a package routine "NUBRA.PKG.FN"; args
        Cast,     // args[0] AS typeName (upper case, with its precision as written)
        Trim,     // TRIM([LEADING|TRAILING|BOTH] [set] FROM x): args = [x, set?]; trimMode 0 both, 1 leading, 2 trailing
        Sequence, // name "SCHEMA.SEQ" (or "SEQ"); text "NEXTVAL" / "CURRVAL"
        Sysdate,  //
        Rownum,   //
        Rowid,    // path = [qualifier...]
        Unary,    // op "-", "+", "NOT"; args[0]
        Binary,   // op "+ - * / || = <> < > <= >= AND OR"; args[0], args[1]
        Like,     // args = [x, pattern, escape?]; negated
        Between,  // args = [x, low, high]; negated
        InList,   // args = [x, item...]; negated
        InQuery,  // args = [x...] (a row of several for (a, b) IN (SELECT ...)); query; negated
        IsNull,   // args[0]; negated (IS NOT NULL)
        Exists,   // query; negated
        Subquery, // query (a scalar subquery)
        Case,     // args = [operand?] then (when, then)...; hasOperand; hasElse (the last arg)
        Row,      // (a, b): args; only on the left of IN (SELECT ...)
    };
    Kind kind;
    QString name;           // Call, Routine, Param, Sequence; Column's column
    QString text;           // Number, String; Sequence's NEXTVAL/CURRVAL; Cast's type
    QString op;             // Unary, Binary
    std::vector<Name> path; // Column, Rowid: the qualifier (schema and table, or an alias)
    bool quoted = false;    // Column: its name was quoted
    std::vector<ExprPtr> args;
    QueryPtr query; // InQuery, Exists, Subquery
    bool negated = false;
    bool distinct = false;   // Call: COUNT(DISTINCT x)
    bool star = false;       // Call: COUNT(*)
    bool hasOperand = false; // Case
    bool hasElse = false;    // Case
    bool parenthesized = false;
    int trimMode = 0; // Trim
    int index = 0;    // Param

    Type type = Type::Unknown; // the typing pass's answer
    Type as = Type::Unknown;   // the typing pass asks the emitters to write the value converted to this type

    explicit Expr(Kind k) : kind(k) { }
};

// A table, an inline view or dual in a FROM clause (or the target of DML).
struct FromItem {
    enum Kind { Table, View, Dual };
    enum Join { First, Comma, Inner, Left, Right, Full, Cross };
    Kind kind = Table;
    Name schema;       // Table: NUBRA / NUBRA_FIS, or empty
    Name table;        // Table
    QueryPtr view;     // View
    Name alias;        // empty when none was written
    Join join = First; // how it joins the items before it
    ExprPtr on;        // Inner/Left/Right/Full ... ON
    std::vector<Name> usingColumns;
};

struct SelectItem {
    ExprPtr expr;             // null for a star
    bool star = false;        // * or q.*
    std::vector<Name> starOf; // q of q.*
    Name alias;               // empty when none was written
    QString heading;          // the name the server gives an unaliased item
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
    int nulls = 0; // 0 as the server sorts, 1 NULLS FIRST, 2 NULLS LAST
};

// One query block: SELECT ... FROM ... WHERE ... GROUP BY ... HAVING ...
struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<FromItem> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    std::optional<long long> limit; // the ROWNUM rewrite: the first rows as they come
};

// A query: one block, or a set operation of two queries; ORDER BY applies
// to the whole.
struct Query {
    enum Op { Single, Union, UnionAll, Intersect, Minus };
    Op op = Single;
    std::unique_ptr<Select> select; // Single
    QueryPtr left, right;           // set operations
    std::vector<OrderItem> orderBy;
    bool forUpdate = false;
    std::vector<Type> columnTypes; // the typing pass's answer, per result column
    QStringList columnNames;       // the names of the result columns, as the server names them
};

struct Statement {
    enum Kind { Select, Insert, Update, Delete, Block, Call, SetRole, Commit, Rollback };
    Kind kind = Select;
    QueryPtr query;                             // Select; Insert ... SELECT
    FromItem target;                            // Insert, Update, Delete
    std::vector<Name> columns;                  // Insert
    std::vector<ExprPtr> values;                // Insert ... VALUES
    std::vector<std::pair<Name, ExprPtr>> sets; // Update
    ExprPtr where;                              // Update, Delete
    std::vector<Statement> body;                // Block: its statements and calls
    QString routine;                            // Call: "NUBRA.PKG.PROC"
    std::vector<ExprPtr> args;                  // Call
    QString role, password;                     // SetRole
    QStringList params;                         // unique parameter names, in order of first use
};

} // namespace nubra::data::dialect
