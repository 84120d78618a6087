#pragma once
// A banded report: page setup, a header and a footer on every page and a
// detail band per row of its data pipeline.

#include "platform/report/DataPipeline.h"
#include "platform/report/PageSetup.h"
#include "platform/report/ReportItems.h"

#include <memory>
#include <vector>

namespace nubra::report {

struct Band {
    double height = 0; // design height in millimetres; a detail band grows with its memos
    std::vector<Item> items;
};

struct Report {
    QString documentName = QStringLiteral("Relatório"); // the PDF's title: the caption on the page
    QString fileStem = QStringLiteral("relatorio");     // start of the file name proposed when printing to a file
    PageSetup page;
    Band header;
    Band detail;
    Band footer;
    std::shared_ptr<const DataPipeline> data;
};

} // namespace nubra::report
