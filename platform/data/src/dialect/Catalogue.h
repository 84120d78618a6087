#pragma once
// The dialect's functions, one row per name and number of arguments: how
// the arguments are taken, the result's type, the function SQLite runs and
// the form PostgreSQL is given. Adding a function is a row here and, where
// SQLite has no such function, its implementation in the SQLite driver.

#include "dialect/Tree.h"

#include <QString>
#include <vector>

namespace nubra::data::dialect {

// A call's arguments as a backend writes them, for the forms below.
struct CallArgs {
    std::vector<QString> sql; // each argument, taken as the row says
    const Expr& call;
    // A string literal argument as written, or a null QString.
    QString literal(size_t i) const;
    size_t size() const { return sql.size(); }
};
using Form = QString (*)(const CallArgs&);

struct Function {
    const char* name;
    int minArgs, maxArgs; // maxArgs -1: any number
    // How each argument is taken: A as it is, T as text (a date in the
    // session's format, a number as the server writes it), N as a number
    // (text converted), D as a date (text read in the session's format). The
    // last letter stands for every further argument.
    const char* takes;
    // N, T, D; F: the first argument's; K: the first known of all (a date
    // wins); E: DECODE's results; 2: NVL2's results.
    char result;
    bool aggregate;
    const char* sqlite; // the function SQLite runs (ours or its own)
    Form postgres;      // null: the name in lower case with the arguments
};

// The row for name (upper case) with n arguments, or null.
const Function* findFunction(const QString& name, int n);
// Whether the dialect has a function of that name (any number of arguments).
bool isCatalogued(const QString& name);
// ORA-00909 when the function has no row for n arguments.
void checkArguments(const QString& name, int n);
// How argument i of f is taken.
char takeOf(const Function& f, size_t i);

} // namespace nubra::data::dialect
