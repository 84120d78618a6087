#pragma once
// An INSERT of one row of VALUES, recognised from its PostgreSQL text, so that
// a batch of its runs can go to the server as one INSERT of many rows: one
// portal, one executor start and end for a chunk instead of one per run.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace nubra::data::postgres {

class RowsInsert {
public:
    // Empty unless sql is exactly `INSERT INTO t [(cols)] VALUES (row)` with
    // every parameter ($1 .. $params) inside the row: no RETURNING, no ON
    // CONFLICT, no sub-select, no second statement, nothing after the row.
    static std::optional<RowsInsert> recognise(const QString& sql, int params);

    int params() const { return params_; }
    // Rows of one statement, so that it stays well under the protocol's
    // 65535 parameters.
    int rowsPerStatement(int wanted) const;
    // The statement for n rows; row r's parameters are renumbered by
    // r * params(), its expressions (sequence draws, CASE) stay its own.
    QByteArray text(int rows) const;

private:
    // The row's text between its parameters: text[i], then $param[i].
    struct Piece {
        QString text;
        int param = 0; // 0 after the last piece
    };
    QString head_; // up to VALUES and the space after it
    std::vector<Piece> row_;
    int params_ = 0;
};

} // namespace nubra::data::postgres
