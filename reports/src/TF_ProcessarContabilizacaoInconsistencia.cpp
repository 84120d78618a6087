#include "reports/TF_ProcessarContabilizacaoInconsistencia.h"

#include "QueryPipeline.h"
#include "RelatorioInconsistenciaContabil.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/ReportLayout.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/Guard.h"
#include "common/U_NUBRA.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace nubra::reports {

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

grid::GridColumn gridColumn(const char* name, const char* field, const QString& caption, int width)
{
    grid::GridColumn c;
    c.name = QString::fromUtf8(name);
    c.fieldName = QString::fromUtf8(field);
    c.caption = caption;
    c.width = width;
    return c;
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget* owner)
    : TF_Single_Form5(owner), Q_Inconsistencia(QStringLiteral("Data_Base")),
      Relatorio_(std::make_unique<report::Report>(buildRelatorioInconsistenciaContabil()))
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    ToolButton1 = new QToolButton(ToolBar1);  // the divider: space, no command
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFixedSize(8, 26);
    ToolButton1->setAutoRaise(true);
    ToolButton1->setEnabled(false);
    ToolButton1->setFocusPolicy(Qt::NoFocus);
    addToolButton(ToolButton1);
    B_Imprime = makeToolButton(QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), ToolBar1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setFixedSize(65, 26);
    addToolButton(B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, toolkit::guard([this] { B_ImprimeClick(); }));

    cxGrid1 = new grid::Grid(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1DBTableView1 = cxGrid1->view();
    cxGrid1DBTableView1->setObjectName(QStringLiteral("cxGrid1DBTableView1"));
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cxGrid1);

    grid::GridColumn empresa = gridColumn("cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", QStringLiteral("Empresa"), 76);
    empresa.alignment = Qt::AlignRight | Qt::AlignVCenter;
    empresa.footer = {grid::SummaryKind::Count, QStringLiteral("Total:,0")};
    cxGrid1DBTableView1->addColumn(empresa);
    cxGrid1DBTableView1->addColumn(gridColumn("cxGrid1DBTableView1DATA", "DATA", QStringLiteral("Data"), 74));
    cxGrid1DBTableView1->addColumn(gridColumn("cxGrid1DBTableView1CHAVE", "CHAVE", QStringLiteral("Chave"), 69));
    cxGrid1DBTableView1->addColumn(gridColumn("cxGrid1DBTableView1ESPECIE", "ESPECIE", QStringLiteral("Espécie"), 126));
    cxGrid1DBTableView1->addColumn(gridColumn("cxGrid1DBTableView1DOCUMENTO", "DOCUMENTO", QStringLiteral("Documento"), 146));
    cxGrid1DBTableView1->addColumn(gridColumn("cxGrid1DBTableView1DESCRICAO", "DESCRICAO", QStringLiteral("Descrição"),
                                              grid::GridColumn::kDefaultWidth));
    cxGrid1DBTableView1->setFooterVisible(true);

    Q_Inconsistencia.setSql(QStringList{
        QStringLiteral("select i.*,"),
        QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
        QStringLiteral("  from nubra_fis.inconsistencia_contabilizacao i"),
        QStringLiteral("order by i.data,"),
        QStringLiteral("         i.especie"),
        QStringLiteral(" "),
    });
    // DS_Inconsistencia: the grid and the report both read Q_Inconsistencia.
    cxGrid1DBTableView1->setQuery(&Q_Inconsistencia);
    Relatorio_->data = std::make_shared<QueryPipeline>(Q_Inconsistencia);
    Q_Inconsistencia.open();
    FormCreate();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia()
{
    if (F_ProcessarContabilizacaoInconsistencia == this) F_ProcessarContabilizacaoInconsistencia = nullptr;
}

int TF_ProcessarContabilizacaoInconsistencia::ShowModal() { return exec(); }

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    TF_Single_Form5::FormCreate();
    sEmpresaContabil = common::GetNomeEmpresa(double(common::GetEmpresaAtual()));
    // Two reads of the server clock, as the period's two ends.
    const QString inicio = toolkit::dateToStr(common::GetDataServidor());
    const QString fim = toolkit::dateToStr(common::GetDataServidor());
    sPeriodoContabil = inicio + QStringLiteral(" a ") + fim;
}

// Straight to the print dialog: this window never previews its report.
void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    RelatorioBeforePrint();
    const report::Document document = report::layoutReport(*Relatorio_);
    report::printWithDialog(document, this);
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa(*Relatorio_).text = sEmpresaContabil;
    pplbPeriodo(*Relatorio_).text = sPeriodoContabil;
}

} // namespace nubra::reports
