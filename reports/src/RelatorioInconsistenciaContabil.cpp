#include "RelatorioInconsistenciaContabil.h"

namespace nubra::reports {

using namespace report;

namespace {

ReportFont arial(double points, bool bold = false, bool italic = false)
{
    return ReportFont{QStringLiteral("Arial"), points, bold, italic};
}

// Line heights of the fonts used (the designer's heights for these sizes).
constexpr double k14 = 5.821, k9 = 3.969, k8 = 3.44;
constexpr double kRule = 202.142;
// Places of the two filled labels among the header's items.
constexpr size_t kEmpresaItem = 3, kPeriodoItem = 5;

Band header()
{
    Band b;
    b.height = 38.1;
    b.items = {
        Label{{99.748, 11.377, 97.102, k14}, QStringLiteral("Relação Inconsistências Contabilização"), arial(14, true), HAlign::Right},
        Line{0.265, 18.256, kRule, 0.75},
        Label{{0.794, 20.638, 14.023, k9}, QStringLiteral("Empresa:"), arial(9, false, true)},
        Label{{15.610, 20.638, 113.242, k9}, QStringLiteral("-"), arial(9, false, true)}, // pplbEmpresa
        Label{{2.117, 25.400, 12.700, k9}, QStringLiteral("Período:"), arial(9, false, true)},
        Label{{15.610, 25.400, 67.733, k9}, QStringLiteral("-"), arial(9, false, true)}, // pplbPeriodo
        Line{0, 32.808, kRule, 0.75},
        Label{{0.794, 33.338, 11.113, k8}, QStringLiteral("Empresa"), arial(8)},
        Label{{13.229, 33.338, 5.821, k8}, QStringLiteral("Data"), arial(8)},
        Label{{40.217, 33.338, 8.202, k8}, QStringLiteral("Chave"), arial(8)},
        Label{{49.477, 33.338, 10.054, k8}, QStringLiteral("Espécie"), arial(8)},
        Label{{86.519, 33.338, 14.288, k8}, QStringLiteral("Documento"), arial(8)},
        Label{{107.950, 33.338, 12.965, k8}, QStringLiteral("Descrição"), arial(8)},
        Line{0, 37.306, kRule, 0.75},
    };
    return b;
}

Band detail()
{
    Band b;
    b.height = 3.704; // grows with the memo
    b.items = {
        DataText{{0.529, 0, 11.113, k8}, QStringLiteral("CODIGO_EMPRESA"), arial(8), HAlign::Right},
        DataText{{13.229, 0, 16.933, k8}, QStringLiteral("DATA"), arial(8)},
        DataText{{30.956, 0, 17.463, k8}, QStringLiteral("CHAVE"), arial(8), HAlign::Right},
        DataText{{49.213, 0, 35.983, k8}, QStringLiteral("ESPECIE"), arial(8)},
        DataText{{86.519, 0, 20.638, k8}, QStringLiteral("DOCUMENTO"), arial(8)},
        Memo{{107.950, 0, 85.461, k8}, QStringLiteral("DESCRICAO_ERRO"), arial(8)},
    };
    return b;
}

Band footer()
{
    Band b;
    b.height = 5.027;
    b.items = {
        Line{0, 0, kRule, 0.75},
        Label{{0, 0.529, 52.652, k9}, QStringLiteral("Nubra - Razidora Revavuverura - RB"), arial(9)},
        Label{{138.377, 0.529, 14.023, k9}, QStringLiteral("Emissão:"), arial(9)},
        SystemVariable{{153.723, 0.529, 16.404, k9}, SystemVariableKind::PrintDate, arial(9)},
        Label{{178.859, 0.529, 7.408, k9}, QStringLiteral("Pag.:"), arial(9)},
        SystemVariable{{194.998, 0.529, 1.852, k9}, SystemVariableKind::PageNumber, arial(9), HAlign::Right},
    };
    return b;
}

} // namespace

Report buildRelatorioInconsistenciaContabil()
{
    Report r;
    r.documentName = QStringLiteral("Relação Inconsistências Contabilização");
    r.fileStem = QStringLiteral("inconsistencias-contabilizacao");
    r.page.paperName = QStringLiteral("A4");
    r.page.paperWidth = 210.079;
    r.page.paperHeight = 296.863;
    r.page.margins = Margins{6.35, 19.05, 6.35, 6.35};
    r.header = header();
    r.detail = detail();
    r.footer = footer();
    return r;
}

Label& pplbEmpresa(Report& r) { return std::get<Label>(r.header.items.at(kEmpresaItem)); }
Label& pplbPeriodo(Report& r) { return std::get<Label>(r.header.items.at(kPeriodoItem)); }

} // namespace nubra::reports
