#pragma once
// A SELECT read through a server-side cursor, for a result browsed on demand
// while other statements use the connection: the rows not fetched yet stay
// on the server instead of being read into memory when the connection is
// needed. Internal to the driver.
//
// The cursor is declared NO SCROLL WITH HOLD, so it outlives the transaction
// it was declared in. Outside a transaction the server computes the whole
// result when it is declared (the implicit transaction commits at once);
// inside one, at the commit. A rollback of that transaction takes the cursor
// with it: reading on is ORA-01002, never rows of another snapshot.

#include "PgInternal.h"

#include <QByteArray>
#include <vector>

namespace nubra::data::postgres {

class PgConnection;
class PgCursor;

// A connection's side of its cursors: their names (never built from input)
// and what a transaction's end means for them.
class PgCursors {
public:
    QByteArray nextName() { return "nubra_c" + QByteArray::number(++count_); }
    void declared(PgCursor* c, bool inTransaction);
    void forget(PgCursor* c);
    // A commit keeps the cursors declared in the transaction, a rollback
    // loses them; closes put off while the transaction had failed run now.
    void transactionEnded(PGconn* conn, bool committed);
    void closeLater(QByteArray name) { toClose_.push_back(std::move(name)); }

private:
    quint64 count_ = 0;
    std::vector<PgCursor*> inTransaction_;
    std::vector<QByteArray> toClose_;
};

class PgCursor {
public:
    // Declares the cursor for sql with the bound values (null pointer: NULL).
    PgCursor(PgConnection& c, const QByteArray& sql, const std::vector<const char*>& values);
    ~PgCursor();
    PgCursor(const PgCursor&) = delete;
    PgCursor& operator=(const PgCursor&) = delete;

    // The next rows (more each time, up to a limit); none at the end.
    Result fetch();
    bool exhausted() const { return exhausted_; }
    const QByteArray& name() const { return name_; }

    // Told by the connection: the transaction it was declared in was rolled back.
    void lost() { lost_ = true; }

private:
    PgConnection& c_;
    QByteArray name_;
    int batch_;
    bool exhausted_ = false;
    bool lost_ = false;
};

} // namespace nubra::data::postgres
