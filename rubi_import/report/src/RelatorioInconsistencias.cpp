#include "rubi_import/report/RelatorioInconsistencias.h"

#include "InconsistencyPipeline.h"

#include "platform/report/PdfDevice.h"
#include "platform/report/ReportLayout.h"

namespace nubra::rubi {

using namespace report;

namespace {

ReportFont arial(double points, bool bold = false) { return ReportFont{QStringLiteral("Arial"), points, bold, false}; }

constexpr double kWidth = 202.142; // the rules run across the whole band

Band header()
{
    Band band;
    band.height = 38.1;
    band.items = {
        Label{{20.902, 11.377, 196.85 - 20.902, 5.821},
              QStringLiteral("Relação Inconsistência de Importação de Lançamentos Contábeis RUBI"),
              arial(14, true),
              HAlign::Right},
        Line{0, 18.256, kWidth, 0.75},
        Line{0, 32.808, kWidth, 0.75},
        Label{{0.529, 33.338, 11.642 - 0.529, 3.44}, QStringLiteral("Linha"), arial(8), HAlign::Right},
        Label{{12.7, 33.338, 38.365, 3.44}, QStringLiteral("Campo"), arial(8)},
        Label{{52.388, 33.338, 143.934, 3.44}, QStringLiteral("Descrição"), arial(8)},
        Line{0, 37.306, kWidth, 0.75},
    };
    return band;
}

Band detail()
{
    Band band;
    band.height = 3.704;
    band.items = {
        DataText{{0.529, 0.265, 11.642 - 0.529, 3.175}, QStringLiteral("LINHA"), arial(8), HAlign::Right},
        DataText{{12.7, 0.265, 38.365, 3.175}, QStringLiteral("CAMPO"), arial(8)},
        Memo{{52.388, 0.265, 143.934, 3.175}, QStringLiteral("MENSAGEM"), arial(8)},
    };
    return band;
}

Band footer()
{
    Band band;
    band.height = 5.027;
    band.items = {
        Line{0, 0, kWidth, 0.75},
        Label{{0, 1.058, 80, 3.969}, QStringLiteral("Nubra - Razidora Revavuverura"), arial(9)},
        Label{{132.027, 1.058, 147.373 - 132.027, 3.969}, QStringLiteral("Emissão:"), arial(9)},
        SystemVariable{{147.373, 1.058, 180.975 - 147.373, 3.969}, SystemVariableKind::PrintDateTime, arial(9)},
        SystemVariable{{180.975, 1.058, 12.615, 3.969}, SystemVariableKind::PageNumberOfCount, arial(9), HAlign::Right},
    };
    return band;
}

} // namespace

Report buildInconsistencyReport(const InconsistencyList& rows)
{
    Report r;
    r.documentName = QStringLiteral("Relação Inconsistência de Importação de Lançamentos Contábeis RUBI");
    r.fileStem = QStringLiteral("inconsistencias-rubi");
    r.page.paperName = QStringLiteral("A4");
    r.page.paperWidth = 210.079;
    r.page.paperHeight = 296.863;
    r.page.orientation = Orientation::Portrait;
    r.page.margins = Margins{6.35, 19.05, 6.35, 6.35};
    r.header = header();
    r.detail = detail();
    r.footer = footer();
    r.data = std::make_shared<InconsistencyPipeline>(rows);
    return r;
}

void writeInconsistencyReportPdf(const InconsistencyList& rows, const QString& path, const QDateTime& printedAt)
{
    writePdf(layoutReport(buildInconsistencyReport(rows), printedAt), path);
}

} // namespace nubra::rubi
