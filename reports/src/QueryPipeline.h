#pragma once
// A report pipeline over a query: the report walks every row of the result
// by position, reading the rest of it from the server once.

#include "platform/report/DataPipeline.h"

namespace nubra::data {
class Query;
}

namespace nubra::reports {

class QueryPipeline : public report::DataPipeline {
public:
    explicit QueryPipeline(data::Query& query) : query_(query) { }
    int rowCount() const override;
    QString text(int row, const QString& field) const override;

private:
    data::Query& query_;
};

} // namespace nubra::reports
