#pragma once
// The rows a report walks, first to last, with their fields as text.

#include <QString>

namespace nubra::report {

class DataPipeline {
public:
    virtual ~DataPipeline() = default;
    virtual int rowCount() const = 0;
    // The field's text in the given row; throws ReportError for an unknown field.
    virtual QString text(int row, const QString& field) const = 0;
};

} // namespace nubra::report
