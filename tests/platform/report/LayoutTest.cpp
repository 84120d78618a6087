#include "ReportFixture.h"

#include "platform/report/FontResolver.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TextMeasurer.h"
#include "support/QtPrinters.h"

#include <QFontInfo>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace nubra::report;
using namespace nubra::report::test;

namespace {

const QDateTime kPrinted(QDate(2026, 3, 9), QTime(14, 5));

QString words(int n, int seed)
{
    QStringList w;
    for (int i = 0; i < n; ++i) w << QStringLiteral("w%1x%2").arg(seed).arg(i);
    return w.join(u' ');
}

std::vector<const TextOp*> texts(const Page& page)
{
    std::vector<const TextOp*> out;
    for (const DrawOp& op : page.ops)
        if (const auto* t = std::get_if<TextOp>(&op)) out.push_back(t);
    return out;
}

} // namespace

TEST(FontResolver, ArialIsMeasuredAsLiberationSans)
{
    EXPECT_EQ(QFontInfo(resolveFont(ReportFont{})).family(), QStringLiteral("Liberation Sans"));
}

TEST(TextMeasurer, WrapsAtWordsKeepsEmptyLinesAndBreaksOverlongWords)
{
    TextMeasurer m;
    const ReportFont f{QStringLiteral("Arial"), 8, false, false};
    struct Case {
        QString text;
        double width;
        QStringList expected; // empty: check only fit and content
    } cases[] = {
        {QStringLiteral("um\n\ndois"), 50, {QStringLiteral("um"), QString(), QStringLiteral("dois")}},
        {QStringLiteral("um\r\ndois\n"), 50, {QStringLiteral("um"), QStringLiteral("dois"), QString()}},
        {QString(), 50, {QString()}},
        {QStringLiteral("aaaa bbbb cccc"),
         m.textWidth(f, QStringLiteral("aaaa bbbb")) + 0.1,
         {QStringLiteral("aaaa bbbb"), QStringLiteral("cccc")}},
        {words(300, 1), 40, {}},
        {QString(200, u'x'), 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(30).toStdString());
        const QStringList lines = m.wrap(f, c.text, c.width);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(lines, c.expected);
        }
        for (const QString& line : lines) EXPECT_LE(m.textWidth(f, line), c.width + 1e-6) << line.toStdString();
        QString joinedOriginal = c.text.simplified().remove(u' ');
        EXPECT_EQ(lines.join(QString()).remove(u' '), joinedOriginal);
    }
}

TEST(ReportLayout, EveryRowOnceInOrderWithLongMemosContinuedAcrossPages)
{
    std::vector<Row> rows;
    for (int i = 0; i < 150; ++i) {
        const int n = i == 40 ? 900 : (i % 17 == 0 ? 60 : 1 + i % 9); // one memo of many pages
        rows.push_back({QStringLiteral("K%1").arg(i, 3, 10, QChar(u'0')), words(n, i)});
    }
    const Report report = smallReport(rows);
    const Document doc = layoutReport(report, kPrinted);
    ASSERT_GT(doc.pages.size(), 5u);

    const double left = report.page.margins.left;
    const double bodyTop = report.page.margins.top + report.header.height;
    const double footerTop = 210 - report.page.margins.bottom - report.footer.height;
    const TextMeasurer m;
    std::vector<QString> keys;
    std::map<QString, QStringList> memoText;
    std::map<QString, std::set<size_t>> pagesOfKey;
    for (size_t p = 0; p < doc.pages.size(); ++p) {
        SCOPED_TRACE(p);
        auto ops = texts(doc.pages[p]);
        std::stable_sort(ops.begin(), ops.end(), [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
        int titles = 0, footers = 0;
        bool bodySeen = false;
        for (const TextOp* t : ops) {
            if (t->text == u"TITULO") {
                ++titles;
                continue;
            }
            if (t->rect.top() >= footerTop) {
                ++footers;
                EXPECT_EQ(t->text, QStringLiteral("Página %1 de %2").arg(p + 1).arg(doc.pages.size()));
                continue;
            }
            EXPECT_GE(t->rect.top(), bodyTop - 1e-6);
            EXPECT_LE(t->rect.bottom(), footerTop + 1e-6);
            const bool firstOnPage = !bodySeen;
            bodySeen = true;
            if (qFuzzyCompare(t->rect.left(), left)) {
                // A row that starts a page keeps its band's top gap.
                if (firstOnPage) {
                    EXPECT_NEAR(t->rect.top(), bodyTop + 0.5, 1e-9);
                }
                keys.push_back(t->text);
            } else {
                ASSERT_FALSE(keys.empty()) << "memo text before any row";
                EXPECT_LE(m.textWidth(t->font, t->text), 60 + 1e-6);
                memoText[keys.back()] << t->text;
                pagesOfKey[keys.back()].insert(p);
            }
        }
        EXPECT_EQ(titles, 1);
        EXPECT_EQ(footers, 1);
    }
    ASSERT_EQ(keys.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(keys[i], rows[i].key);
        EXPECT_EQ(memoText[rows[i].key].join(u' '), rows[i].text) << rows[i].key.toStdString();
    }
    EXPECT_GE(pagesOfKey[QStringLiteral("K040")].size(), 3u);
}

TEST(ReportLayout, EmptyLinesOfAMemoStretchTheBand)
{
    const Document doc = layoutReport(
        smallReport({{QStringLiteral("A"), QStringLiteral("um\n\n\ndois")}, {QStringLiteral("B"), QStringLiteral("x")}}), kPrinted);
    ASSERT_EQ(doc.pages.size(), 1u);
    double um = 0, dois = 0, b = 0;
    for (const TextOp* t : texts(doc.pages[0])) {
        if (t->text == u"um") um = t->rect.top();
        if (t->text == u"dois") dois = t->rect.top();
        if (t->text == u"B") b = t->rect.top();
    }
    const double lh = TextMeasurer().lineHeight(ReportFont{QStringLiteral("Arial"), 8, false, false});
    EXPECT_NEAR(dois - um, 3 * lh, 1e-6);
    // The next band starts one stretched band lower: memo top, four lines, the gap below the memo.
    EXPECT_NEAR(b - um, 0.5 + 4 * lh + (4 - 0.5 - 3.2), 1e-6);
}

TEST(ReportLayout, NoRowsGiveOnePageWithHeaderAndFooter)
{
    const Document doc = layoutReport(smallReport({}), kPrinted);
    ASSERT_EQ(doc.pages.size(), 1u);
    QStringList all;
    for (const TextOp* t : texts(doc.pages[0])) all << t->text;
    EXPECT_EQ(all, (QStringList{QStringLiteral("TITULO"), QStringLiteral("Página 1 de 1")}));
}

TEST(ReportLayout, DataTextIsCutToItsBoxAndTooShortAPageCountBoxUsesTheShortForm)
{
    Report r = smallReport({{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), QStringLiteral("x")}});
    std::get<SystemVariable>(r.footer.items[0]).box.width = 8;
    const Document doc = layoutReport(r, kPrinted);
    QStringList all;
    for (const TextOp* t : texts(doc.pages[0])) all << t->text;
    const TextMeasurer m;
    const ReportFont f{QStringLiteral("Arial"), 8, false, false};
    const auto key = std::find_if(all.begin(), all.end(), [](const QString& s) { return s.startsWith(u"ABC"); });
    ASSERT_NE(key, all.end());
    EXPECT_LT(key->size(), 26);
    EXPECT_LE(m.textWidth(f, *key), 20);
    EXPECT_GT(m.textWidth(f, *key + u'Z'), 20 - 1.5); // cut no shorter than needed
    EXPECT_TRUE(all.contains(QStringLiteral("1 de 1")));
}

TEST(ReportLayout, RefusesWhatItCannotLayOut)
{
    Report noData = smallReport({});
    noData.data.reset();
    EXPECT_THROW(layoutReport(noData), ReportError);

    Report full = smallReport({});
    full.header.height = 150;
    full.footer.height = 50;
    EXPECT_THROW(layoutReport(full), ReportError);

    Report badField = smallReport({{QStringLiteral("A"), QStringLiteral("x")}});
    std::get<Memo>(badField.detail.items[1]).field = QStringLiteral("NOPE");
    EXPECT_THROW(layoutReport(badField), ReportError);
}

TEST(ReportLayout, LandscapeTurnsThePage)
{
    Report r = smallReport({});
    r.page.orientation = Orientation::Landscape;
    EXPECT_EQ(layoutReport(r).pageSize, QSizeF(210, 148));
}
