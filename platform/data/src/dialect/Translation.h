#pragma once
// What the front end hands a driver: a statement in the driver's own SQL,
// or what the driver does itself (a block's statements, SET ROLE, COMMIT).

#include <QString>
#include <QStringList>
#include <vector>

namespace nubra::data::dialect {

struct Translation {
    enum Kind { Select, Dml, Block, SetRole, Commit, Rollback };
    Kind kind = Select;
    QString sql;                         // Select / Dml: the backend's text, parameters numbered in paramNames' order
    QStringList paramNames;              // unique names; parameter N binds paramNames[N-1]
    std::vector<Translation> statements; // Block: its statements in order
    QString role;                        // SetRole
    QString password;                    // SetRole
    QStringList dateColumns;             // Select: result columns computed as dates
    std::vector<int> arithmeticParams;   // parameters (1-based) that must not be bound as a date-time
    // Parameters (1-based) the statement takes as numbers and a backend
    // leaves as bound: its driver converts a bound text to a number
    // (ORA-01722 when it is none), as the server does.
    std::vector<int> numberParams;
};

} // namespace nubra::data::dialect
