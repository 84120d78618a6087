// The accounting inconsistency window over a real ledger: its header texts
// from the server, the grid's rows, order and footer, and its report printed
// through the same path as the print button (PDF checked with pdftotext).
// NUBRA_SCREENSHOT_DIR keeps the pictures (scripts/update-screenshots.sh).

#include "ShellFixture.h"

#include "platform/grid/Grid.h"
#include "platform/grid/GridTableView.h"
#include "platform/report/ArchiveDevice.h"
#include "platform/report/PrintDialog.h"
#include "platform/report/Viewer.h"
#include "platform/toolkit/FormatSettings.h"
#include "reports/InconsistenciaDetalhe.h"
#include "reports/TF_Preview.h"
#include "reports/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QDate>
#include <QDateTime>
#include <QFontInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <functional>
#include <map>
#include <set>

namespace nubra::test {
namespace {

using reports::TF_ProcessarContabilizacaoInconsistencia;

constexpr double kPtPerMm = 72.0 / 25.4;

// A long description: words, an empty line between two paragraphs.
QString longDescription()
{
    QStringList words;
    for (int i = 1; i <= 60; ++i) words << QStringLiteral("palavra%1").arg(i, 2, 10, QChar(u'0'));
    return words.mid(0, 30).join(u' ') + QStringLiteral("\n\n") + words.mid(30).join(u' ');
}

class InconsistenciaContabil : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        saved = toolkit::formatSettings();
        toolkit::formatSettings().thousandSeparator = u'.';
        toolkit::formatSettings().decimalSeparator = u',';
        shell::DBSync(host->handle());
        ASSERT_TRUE(tmp.isValid());
    }
    void TearDown() override
    {
        report::setPrintDialogStep({});
        toolkit::formatSettings() = saved;
        ShellFixture::TearDown();
    }

    void insert(int empresa, const QDate& data, const QString& chave, const QString& especie, const QString& descricao)
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("insert into nubra_fis.inconsistencia_contabilizacao "
                                "(codigo_empresa, data, chave, especie, documento, descricao_erro) "
                                "values (:e, :d, :c, :k, :doc, :t)"));
        q.paramByName(QStringLiteral("e")).setAsFloat(empresa);
        q.paramByName(QStringLiteral("d")).setAsDateTime(double(QDate(1899, 12, 30).daysTo(data)));
        q.paramByName(QStringLiteral("c")).setAsString(chave);
        q.paramByName(QStringLiteral("k")).setAsString(especie);
        q.paramByName(QStringLiteral("doc")).setAsString(QStringLiteral("NF ") + chave);
        q.paramByName(QStringLiteral("t")).setAsString(descricao);
        q.execSQL();
    }

    // Prints through the button with the dialog answered "to this file".
    QString printToFile(TF_ProcessarContabilizacaoInconsistencia& w, const QString& name, report::FileKind kind = report::FileKind::Pdf)
    {
        const QString path = tmp.filePath(name);
        report::setPrintDialogStep([&, path, kind](QPrinter& printer, report::FileKind& fileKind, int, QWidget*) {
            ++dialogs;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (qobject_cast<reports::TF_Preview*>(top) || top->findChild<report::Viewer*>()) ++previews;
            printer.setOutputFileName(path);
            fileKind = kind;
            return true;
        });
        w.B_Imprime->click();
        return path;
    }

    static QString pdfText(const QString& path, const QStringList& extra = {})
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), extra + QStringList{path, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    toolkit::FormatSettings saved;
    QTemporaryDir tmp;
    int dialogs = 0;
    int previews = 0;
};

TEST_F(InconsistenciaContabil, BuildsAsDesignedAndListsEveryRow)
{
    insert(1, QDate(2024, 3, 5), QStringLiteral("10"), QStringLiteral("LCT"), QStringLiteral("Período fechado"));
    insert(2, QDate(2024, 3, 5), QStringLiteral("11"), QStringLiteral("LCT"), QStringLiteral("Período fechado"));
    insert(3, QDate(2024, 3, 6), QStringLiteral("12"), QStringLiteral("NF"), QStringLiteral("Período fechado"));
    TF_ProcessarContabilizacaoInconsistencia w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(w.size(), QSize(885, 560));
    EXPECT_EQ(w.B_Imprime->text(), QStringLiteral("&Imprime"));
    EXPECT_EQ(w.B_Imprime->toolTip(), QStringLiteral("Imprimir o relatório"));
    EXPECT_EQ(w.B_Imprime->size(), QSize(65, 26));
    EXPECT_TRUE(w.B_Imprime->font().bold());
    // The windows' designed 8-point face, the same in "Sair" and "Imprime".
    for (const QToolButton* b : {w.B_Sair, w.B_Imprime}) {
        EXPECT_EQ(QFontInfo(b->font()).family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(b->font().pointSize(), 8);
    }
    EXPECT_EQ(w.Q_Inconsistencia.sql(),
              (QStringList{QStringLiteral("select i.*,"), QStringLiteral("       substr(i.descricao_erro, 1, 250) descricao"),
                           QStringLiteral("  from nubra_fis.inconsistencia_contabilizacao i"), QStringLiteral("order by i.data,"),
                           QStringLiteral("         i.especie"), QStringLiteral(" ")}));
    EXPECT_TRUE(w.Q_Inconsistencia.active());

    grid::GridTableView* v = w.cxGrid1DBTableView1;
    const struct {
        const char* header;
        int width;
    } columns[] = {{"Empresa", 76},  {"Data", 74},       {"Chave", 69},
                   {"Espécie", 126}, {"Documento", 146}, {"Descrição", grid::GridColumn::kDefaultWidth}};
    ASSERT_EQ(v->model()->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v->model()->headerData(i, Qt::Horizontal).toString(), QString::fromUtf8(columns[i].header));
        EXPECT_EQ(v->columnWidth(i), columns[i].width) << columns[i].header;
    }
    // The footer counts every row, whatever the company.
    EXPECT_EQ(v->footerTexts().value(0), QStringLiteral("Total:3"));
    EXPECT_EQ(v->model()->index(2, 1).data().toString(), QStringLiteral("06/03/2024"));

    // The caller reopens the query after more rows were recorded.
    insert(1, QDate(2024, 3, 7), QStringLiteral("13"), QStringLiteral("LCT"), QStringLiteral("x"));
    w.Q_Inconsistencia.close();
    w.Q_Inconsistencia.open();
    EXPECT_EQ(w.Q_Inconsistencia.recordCount(), 4);
    EXPECT_EQ(v->footerTexts().value(0), QStringLiteral("Total:4"));
}

TEST_F(InconsistenciaContabil, RowsOfOneDateInTheOrderOfTheirKind)
{
    const QDate d(2024, 3, 5);
    insert(1, d.addDays(1), QStringLiteral("1"), QStringLiteral("AAA"), QStringLiteral("depois"));
    insert(1, d, QStringLiteral("2"), QStringLiteral("NF"), QStringLiteral("x"));
    insert(1, d, QStringLiteral("3"), QStringLiteral("CT"), QStringLiteral("x"));
    insert(1, d, QStringLiteral("4"), QStringLiteral("LCT"), QStringLiteral("x"));
    TF_ProcessarContabilizacaoInconsistencia w;
    QStringList especies;
    for (int r = 0; r < w.cxGrid1DBTableView1->model()->rowCount(); ++r)
        especies << w.cxGrid1DBTableView1->model()->index(r, 3).data().toString();
    EXPECT_EQ(especies, (QStringList{"CT", "LCT", "NF", "AAA"}));
}

TEST_F(InconsistenciaContabil, NoCurrentCompanyGivesAll)
{
    for (int company : {0, -1}) {
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(%1); END;").arg(company));
        TF_ProcessarContabilizacaoInconsistencia w;
        EXPECT_EQ(w.sEmpresaContabil, QStringLiteral("<Todas>")) << company;
    }
    hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
    TF_ProcessarContabilizacaoInconsistencia w;
    EXPECT_EQ(w.sEmpresaContabil, QStringLiteral("NUBRA COMÉRCIO DE ALIMENTOS LTDA"));
}

TEST_F(InconsistenciaContabil, ThePeriodIsTheServersDateTwice)
{
    const qint64 shift = -10 * 86400;
    shiftServerClock(shift);
    TF_ProcessarContabilizacaoInconsistencia w;
    const QString server = QDateTime::currentDateTime().addSecs(shift).date().toString(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(w.sPeriodoContabil, server + QStringLiteral(" a ") + server);
}

TEST_F(InconsistenciaContabil, ALongDescriptionIsCutInTheGridAndPrintedWhole)
{
    const QString text = longDescription();
    ASSERT_GT(text.size(), 250);
    insert(1, QDate(2024, 3, 5), QStringLiteral("77"), QStringLiteral("LCT"), text);
    TF_ProcessarContabilizacaoInconsistencia w;
    EXPECT_EQ(w.cxGrid1DBTableView1->model()->index(0, 5).data().toString(), text.left(250));

    const QString pdf = printToFile(w, QStringLiteral("relatorio.pdf"));
    const QString printed = pdfText(pdf);
    for (int i = 1; i <= 60; ++i) EXPECT_TRUE(printed.contains(QStringLiteral("palavra%1").arg(i, 2, 10, QChar(u'0')))) << i;
    // Several lines, and the empty line kept: the two paragraphs' words
    // stand more than one line apart.
    const QString bbox = pdfText(pdf, {QStringLiteral("-bbox")});
    QRegularExpression word(QStringLiteral(R"re(yMin="([\d.]+)"[^>]*>palavra(\d\d)<)re"));
    std::map<int, double> top;
    for (auto it = word.globalMatch(bbox); it.hasNext();) {
        const auto m = it.next();
        top[m.captured(2).toInt()] = m.captured(1).toDouble();
    }
    ASSERT_EQ(top.size(), 60u);
    std::set<double> lines;
    for (const auto& [n, y] : top) lines.insert(y);
    EXPECT_GE(lines.size(), 4u);
    const double lineHeight = 3.0 * kPtPerMm; // about one 8-point line
    EXPECT_GT(top[31] - top[30], 1.5 * lineHeight);
}

struct Placed {
    const char* word;
    double leftMm; // page left margin included
    double topMm;
    bool rightEdge; // the left column holds the right edge (right-aligned)
};

TEST_F(InconsistenciaContabil, HeaderItemsStandWhereDesigned)
{
    hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(0); END;"));
    insert(1, QDate(2024, 3, 5), QStringLiteral("1"), QStringLiteral("LCT"), QStringLiteral("x"));
    TF_ProcessarContabilizacaoInconsistencia w;
    const QString bbox = pdfText(printToFile(w, QStringLiteral("posicoes.pdf")), {QStringLiteral("-bbox")});
    const double m = 6.35;
    const Placed placed[] = {
        {"Contabilização", m + 99.748 + 97.102, m + 11.377, true},
        {"Empresa:", m + 0.794, m + 20.638, false},
        {"&lt;Todas&gt;", m + 15.610, m + 20.638, false},
        {"Período:", m + 2.117, m + 25.400, false},
        {"Data", m + 13.229, m + 33.338, false},
        {"Chave", m + 40.217, m + 33.338, false},
        {"Espécie", m + 49.477, m + 33.338, false},
        {"Documento", m + 86.519, m + 33.338, false},
        {"Descrição", m + 107.950, m + 33.338, false},
    };
    for (const Placed& p : placed) {
        QRegularExpression re(QStringLiteral(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">%1<)re")
                                  .arg(QRegularExpression::escape(QString::fromUtf8(p.word))));
        const auto match = re.match(bbox);
        ASSERT_TRUE(match.hasMatch()) << p.word;
        const double x = (p.rightEdge ? match.captured(3) : match.captured(1)).toDouble() / kPtPerMm;
        const double y = match.captured(2).toDouble() / kPtPerMm;
        EXPECT_NEAR(x, p.leftMm, 0.6) << p.word;
        EXPECT_NEAR(y, p.topMm, 1.2) << p.word;
    }
    // The period line holds the server date twice.
    EXPECT_TRUE(pdfText(tmp.filePath(QStringLiteral("posicoes.pdf"))).contains(w.sPeriodoContabil));
}

TEST_F(InconsistenciaContabil, ThePrintButtonGoesToTheDialogNeverToAPreview)
{
    insert(1, QDate(2024, 3, 5), QStringLiteral("1"), QStringLiteral("LCT"), QStringLiteral("x"));
    TF_ProcessarContabilizacaoInconsistencia w;
    w.show();
    const QString archive = printToFile(w, QStringLiteral("relatorio"), report::FileKind::Archive);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(reports::F_Preview, nullptr);
    // The archive holds the printed pages with the header filled.
    const report::Document doc = report::readArchive(archive + QStringLiteral(".nbr"));
    ASSERT_EQ(doc.pages.size(), 1u);
    EXPECT_EQ(doc.name, QStringLiteral("Relação Inconsistências Contabilização"));
    EXPECT_EQ(doc.fileStem, QStringLiteral("inconsistencias-contabilizacao"));
    w.close();
}

// The grid keeps its widths; a row is read whole, description and all, in a
// read-only box that a double click or Enter on it opens.
TEST_F(InconsistenciaContabil, ARowIsReadWholeByDoubleClickOrEnter)
{
    insert(1, QDate(2024, 3, 5), QStringLiteral("1045"), QStringLiteral("LANÇAMENTO"), longDescription());
    insert(1, QDate(2024, 3, 6), QStringLiteral("1046"), QStringLiteral("NOTA FISCAL"), QStringLiteral("Curta."));
    TF_ProcessarContabilizacaoInconsistencia w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    grid::GridTableView* v = w.cxGrid1DBTableView1;
    ASSERT_EQ(v->model()->rowCount(), 2);
    EXPECT_EQ(v->model()->index(0, 5).data().toString().size(), 250); // the grid's cut description
    struct Seen {
        QStringList fields;
        QString descricao;
        bool readOnly = false;
    };
    const auto open = [&](const std::function<void()>& how) {
        Seen seen;
        ModalDriver driver([&](QWidget* modal) {
            auto* d = dynamic_cast<reports::InconsistenciaDetalhe*>(modal);
            if (d) {
                for (QLineEdit* e : {d->E_Empresa, d->E_Data, d->E_Chave, d->E_Especie, d->E_Documento}) {
                    seen.fields << e->text();
                    seen.readOnly = e->isReadOnly();
                }
                seen.descricao = d->M_Descricao->toPlainText();
                seen.readOnly = seen.readOnly && d->M_Descricao->isReadOnly();
                EXPECT_TRUE(modal->screen()->availableGeometry().contains(modal->frameGeometry()));
            }
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        how();
        EXPECT_TRUE(driver.acted());
        return seen;
    };
    const auto cell = [&](int row) { return v->visualRect(v->model()->index(row, 5)).center(); };
    Seen first = open([&] {
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell(0));
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell(0));
    });
    EXPECT_EQ(first.fields,
              (QStringList{QStringLiteral("1"), QStringLiteral("05/03/2024"), QStringLiteral("1045"), QStringLiteral("LANÇAMENTO"),
                           QStringLiteral("NF 1045")}));
    EXPECT_EQ(first.descricao, longDescription());
    EXPECT_TRUE(first.readOnly);
    // Enter on the second row, the focus on the grid afterwards.
    v->setFocus();
    v->setCurrentIndex(v->model()->index(1, 0));
    Seen second = open([&] { QTest::keyClick(v, Qt::Key_Return); });
    EXPECT_EQ(second.fields.value(2), QStringLiteral("1046"));
    EXPECT_EQ(second.descricao, QStringLiteral("Curta."));
    EXPECT_EQ(w.focusWidget(), v);
    w.close();
}

TEST_F(InconsistenciaContabil, PictureOfTheWindowAndItsReport)
{
    hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
    insert(1, QDate(2024, 3, 5), QStringLiteral("1045"), QStringLiteral("LANÇAMENTO"), longDescription());
    insert(1, QDate(2024, 3, 5), QStringLiteral("1046"), QStringLiteral("NOTA FISCAL"),
           QStringLiteral("CTB_ONLINE - Período contábil fechado em 29/02/2024."));
    insert(2, QDate(2024, 3, 6), QStringLiteral("2210"), QStringLiteral("LANÇAMENTO"),
           QStringLiteral("CTB_ONLINE - Período contábil fechado em 29/02/2024."));
    TF_ProcessarContabilizacaoInconsistencia w;
    w.show();
    QApplication::processEvents();
    const QImage picture = w.grab().toImage();
    ASSERT_FALSE(picture.isNull());
    const QString pdf = printToFile(w, QStringLiteral("relatorio-contabil.pdf"));
    const QByteArray dir = qgetenv("NUBRA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        const QString out = QString::fromLocal8Bit(dir);
        EXPECT_TRUE(picture.save(out + QStringLiteral("/janela-inconsistencias-contabeis.png")));
        EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                    {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-singlefile"), pdf,
                                     out + QStringLiteral("/relatorio-inconsistencias-contabeis")}),
                  0);
    }
    w.close();
}

} // namespace
} // namespace nubra::test
