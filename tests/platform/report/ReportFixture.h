#pragma once
// A small report over in-memory rows, for the engine's tests.

#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace nubra::report::test {

struct Row {
    QString key;
    QString text;
};

class RowsPipeline : public DataPipeline {
public:
    explicit RowsPipeline(std::vector<Row> rows) : rows(std::move(rows)) { }
    int rowCount() const override { return int(rows.size()); }
    QString text(int row, const QString& field) const override
    {
        if (field == u"KEY") return rows.at(size_t(row)).key;
        if (field == u"TEXT") return rows.at(size_t(row)).text;
        throw ReportError(QStringLiteral("no field ") + field);
    }
    std::vector<Row> rows;
};

// A5-sized page: header with a title, detail with a key and a memo 60 mm
// wide, footer with the page of count.
inline Report smallReport(std::vector<Row> rows)
{
    Report r;
    r.page.paperWidth = 148;
    r.page.paperHeight = 210;
    r.page.margins = Margins{10, 10, 10, 10};
    const ReportFont f{QStringLiteral("Arial"), 8, false, false};
    r.header.height = 12;
    r.header.items = {Label{{0, 2, 128, 6}, QStringLiteral("TITULO"), f, HAlign::Left}, Line{0, 10, 128, 0.75}};
    r.detail.height = 4;
    r.detail.items = {DataText{{0, 0.5, 20, 3.2}, QStringLiteral("KEY"), f, HAlign::Right},
                      Memo{{25, 0.5, 60, 3.2}, QStringLiteral("TEXT"), f, HAlign::Left}};
    r.footer.height = 6;
    r.footer.items = {SystemVariable{{80, 1, 48, 4}, SystemVariableKind::PageNumberOfCount, f, HAlign::Right}};
    r.data = std::make_shared<RowsPipeline>(std::move(rows));
    return r;
}

} // namespace nubra::report::test
