#include "rubi_import/report/RelatorioInconsistencias.h"
#include "platform/report/ReportError.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TextMeasurer.h"
#include "support/QtPrinters.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace nubra::rubi;
using namespace nubra::report;

namespace {

const QDateTime kPrinted(QDate(2026, 3, 9), QTime(14, 5));

QString severalHundredWords(int n)
{
    QStringList w;
    for (int i = 0; i < n; ++i) w << QStringLiteral("termo%1").arg(i);
    return w.join(u' ');
}

std::vector<const TextOp*> textsOf(const Page& page)
{
    std::vector<const TextOp*> out;
    for (const DrawOp& op : page.ops)
        if (const auto* t = std::get_if<TextOp>(&op)) out.push_back(t);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
    return out;
}

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    EXPECT_TRUE(p.waitForFinished(20000)) << program.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(RelatorioInconsistencias, RowsInGivenOrderOnceEachWithLongMessagesOverPages)
{
    InconsistencyList rows;
    for (int i = 0; i < 120; ++i) {
        const int linha = (i * 37) % 101 + 1; // not sorted: the report keeps the given order
        QString msg = QStringLiteral("Conta %1 não encontrada").arg(i);
        if (i == 30) msg = severalHundredWords(700);
        if (i == 31) msg = QStringLiteral("primeira\n\núltima");
        if (i == 32) msg = QString(2600, u'z'); // beyond the column's 2000 characters: kept whole
        rows.push_back({linha, i % 2 ? QStringLiteral("Conta Débito") : QStringLiteral("Código Histórico"), msg});
    }
    const Document doc = layoutReport(buildInconsistencyReport(rows), kPrinted);
    ASSERT_GE(doc.pages.size(), 4u);
    EXPECT_NEAR(doc.pageSize.width(), 210.079, 1e-9);
    EXPECT_NEAR(doc.pageSize.height(), 296.863, 1e-9);

    const double left = 6.35;
    const double footerTop = 296.863 - 19.05 - 5.027;
    std::vector<std::pair<QString, QString>> seen; // LINHA, CAMPO
    std::vector<QStringList> messages;
    std::vector<std::set<size_t>> pagesOfRow;
    std::vector<std::vector<double>> lineTops;
    const QString count = QString::number(doc.pages.size());
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        SCOPED_TRACE(p);
        QStringList footer, header;
        const TextOp* pendingLinha = nullptr;
        for (const TextOp* t : textsOf(doc.pages[p])) {
            const double x = t->rect.left() - left;
            if (t->rect.top() >= footerTop) {
                footer << t->text;
            } else if (t->rect.top() < 6.35 + 38.1) {
                header << t->text;
            } else if (qFuzzyCompare(x, 0.529)) {
                pendingLinha = t;
            } else if (qFuzzyCompare(x, 12.7)) {
                ASSERT_NE(pendingLinha, nullptr);
                seen.emplace_back(pendingLinha->text, t->text);
                messages.emplace_back();
                pagesOfRow.emplace_back();
                lineTops.emplace_back();
            } else {
                ASSERT_TRUE(qFuzzyCompare(x, 52.388)) << x;
                ASSERT_FALSE(messages.empty());
                EXPECT_DOUBLE_EQ(t->font.pointSize, 8);
                messages.back() << t->text;
                pagesOfRow.back().insert(p);
                lineTops.back().push_back(t->rect.top());
            }
        }
        EXPECT_EQ(header,
                  (QStringList{QStringLiteral("Relação Inconsistência de Importação de Lançamentos Contábeis RUBI"),
                               QStringLiteral("Linha"), QStringLiteral("Campo"), QStringLiteral("Descrição")}));
        EXPECT_EQ(footer,
                  (QStringList{QStringLiteral("Nubra - Razidora Revavuverura"), QStringLiteral("Emissão:"),
                               QStringLiteral("09/03/2026 14:05"), QStringLiteral("%1 de %2").arg(p + 1).arg(count)}));
    }
    ASSERT_EQ(seen.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(seen[i].first, QString::number(rows[i].linha));
        EXPECT_EQ(seen[i].second, rows[i].campo);
        if (i != 31) {
            EXPECT_EQ(messages[i].join(i == 32 ? QString() : QStringLiteral(" ")), rows[i].mensagem);
        }
    }
    // The empty line between them keeps its place.
    EXPECT_EQ(messages[31], (QStringList{QStringLiteral("primeira"), QStringLiteral("última")}));
    const double lh = TextMeasurer().lineHeight(ReportFont{QStringLiteral("Arial"), 8, false, false});
    ASSERT_EQ(lineTops[31].size(), 2u);
    EXPECT_NEAR(lineTops[31][1] - lineTops[31][0], 2 * lh, 1e-9);
    EXPECT_GT(messages[30].size(), 60);
    EXPECT_GE(pagesOfRow[30].size(), 2u);
}

TEST(RelatorioInconsistencias, PdfHoldsTitleRowsAndFooterAsText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatorio.pdf"));
    InconsistencyList rows;
    for (int i = 1; i <= 80; ++i) rows.push_back({i, QStringLiteral("Valor"), QStringLiteral("Valor inválido na linha %1").arg(i)});
    rows.push_back({81, QStringLiteral("Erro Interno"), severalHundredWords(400)});
    writeInconsistencyReportPdf(rows, path, kPrinted);
    const int pages = int(layoutReport(buildInconsistencyReport(rows), kPrinted).pages.size());
    ASSERT_GE(pages, 2);

    const QString info = run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    // The title on the page is the document's, and the program its author.
    EXPECT_TRUE(info.contains(QRegularExpression(
        QStringLiteral("^Title:\\s+Relação Inconsistência de Importação de Lançamentos Contábeis RUBI$"), QRegularExpression::MultilineOption)))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("^Author:\\s+Nubra Contabilidade$"), QRegularExpression::MultilineOption)))
        << info.toStdString();
    const QString fonts = run(QStringLiteral("pdffonts"), {path});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();

    const QString text = run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).simplified();
    const QStringList expected = {
        QStringLiteral("Relação Inconsistência de Importação de Lançamentos Contábeis RUBI"),
        QStringLiteral("Valor inválido na linha 1 "),
        QStringLiteral("Valor inválido na linha 80"),
        QStringLiteral("Erro Interno"),
        QStringLiteral("termo0 termo1"),
        QStringLiteral("termo399"),
        QStringLiteral("Nubra - Razidora Revavuverura"),
        QStringLiteral("Emissão:"),
        QStringLiteral("09/03/2026 14:05"),
        QStringLiteral("1 de %1").arg(pages),
        QStringLiteral("%1 de %1").arg(pages),
    };
    for (const QString& e : expected) EXPECT_TRUE(text.contains(e)) << e.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Nubra - Razidora Revavuverura")), pages);
}

TEST(RelatorioInconsistencias, UnwritablePdfPathThrows)
{
    QTemporaryDir dir;
    EXPECT_THROW(
        writeInconsistencyReportPdf({{1, QStringLiteral("Data"), QStringLiteral("x")}}, dir.filePath(QStringLiteral("no/dir/r.pdf"))),
        ReportError);
}
