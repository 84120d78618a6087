#pragma once
// The inconsistency rows as the report's data pipeline, with the fields
// LINHA, CAMPO and MENSAGEM.

#include "rubi_import/core/Inconsistency.h"
#include "platform/report/DataPipeline.h"

namespace nubra::rubi {

class InconsistencyPipeline : public report::DataPipeline {
public:
    // Keeps its own copy: the report may outlive the caller's list.
    explicit InconsistencyPipeline(InconsistencyList rows) : m_rows(std::move(rows)) { }
    int rowCount() const override { return int(m_rows.size()); }
    QString text(int row, const QString& field) const override;

private:
    InconsistencyList m_rows;
};

} // namespace nubra::rubi
