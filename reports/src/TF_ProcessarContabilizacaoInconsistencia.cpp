#include "reports/TF_ProcessarContabilizacaoInconsistencia.h"

#include "reports/InconsistenciaDetalhe.h"
#include "QueryPipeline.h"
#include "RelatorioInconsistenciaContabil.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/ReportLayout.h"
#include "platform/toolkit/FormatSettings.h"
#include "platform/toolkit/Guard.h"
#include "common/U_NUBRA.h"

#include <QKeyEvent>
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
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    resize(885, 560);

    // The divider: space only, no command (nothing a screen reader offers).
    ToolButton1 = new QWidget(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFixedSize(8, 26);
    addToolButton(ToolButton1);
    B_Imprime = makeToolButton(QStringLiteral("&Imprime"), QStringLiteral("Imprimir o relatório"), ToolBar1);
    B_Imprime->setObjectName(QStringLiteral("B_Imprime"));
    B_Imprime->setFixedSize(65, 26);
    addToolButton(B_Imprime);
    connect(B_Imprime, &QToolButton::clicked, this, toolkit::guard([this] { B_ImprimeClick(); }));

    cxGrid1 = new grid::Grid(clientArea());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->view()->setAccessibleName(QStringLiteral("Inconsistências contábeis"));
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
    cxGrid1DBTableView1->addColumn(
        gridColumn("cxGrid1DBTableView1DESCRICAO", "DESCRICAO", QStringLiteral("Descrição"), grid::GridColumn::kDefaultWidth));
    cxGrid1DBTableView1->setFooterVisible(true);
    // The cells keep their widths (a cut one shows its text on hover); a
    // row is read whole in its own box.
    connect(cxGrid1DBTableView1, &QAbstractItemView::doubleClicked, this, toolkit::guard([this] { MostraInconsistencia(); }));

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

bool TF_ProcessarContabilizacaoInconsistencia::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == cxGrid1DBTableView1 && focusWidget() == cxGrid1DBTableView1) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && cxGrid1DBTableView1->currentIndex().isValid()) {
            toolkit::guarded([this] { MostraInconsistencia(); });
            return true;
        }
    }
    return TF_Single_Form5::eventFilter(watched, event);
}

void TF_ProcessarContabilizacaoInconsistencia::MostraInconsistencia()
{
    const QModelIndex current = cxGrid1DBTableView1->currentIndex();
    if (!current.isValid() || !Q_Inconsistencia.active()) return;
    const int row = current.row();
    // The cells as the grid shows them; the description whole, as printed.
    const auto celula = [&](int column) { return cxGrid1DBTableView1->model()->index(row, column).data().toString(); };
    Inconsistencia i;
    i.empresa = celula(0);
    i.data = celula(1);
    i.chave = celula(2);
    i.especie = celula(3);
    i.documento = celula(4);
    i.descricao = Q_Inconsistencia.valueAt(row, Q_Inconsistencia.fieldIndex(QStringLiteral("DESCRICAO_ERRO"))).toText();
    InconsistenciaDetalhe detalhe(i, this);
    detalhe.exec();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    pplbEmpresa(*Relatorio_).text = sEmpresaContabil;
    pplbPeriodo(*Relatorio_).text = sPeriodoContabil;
}

} // namespace nubra::reports
