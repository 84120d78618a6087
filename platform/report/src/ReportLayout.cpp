#include "platform/report/ReportLayout.h"

#include "platform/report/ReportError.h"
#include "SystemVariableText.h"
#include "platform/report/TextMeasurer.h"

#include <algorithm>
#include <limits>

namespace nubra::report {

namespace {

// Something a band puts on the page, positioned in band coordinates. A memo
// gives one piece per line, so a tall band can break between its lines.
struct Piece {
    double top = 0;
    double height = 0;
    std::vector<DrawOp> ops;                                      // in band coordinates
    std::vector<std::pair<size_t, SystemVariableKind>> variables; // index into ops
};

struct PendingVariable {
    size_t page;
    size_t op;
    SystemVariableKind kind;
};

TextOp textOp(const Box& box, const QString& text, const ReportFont& font, HAlign align)
{
    return TextOp{QRectF(box.left, box.top, box.width, box.height), text, font, align};
}

DrawOp shifted(DrawOp op, double dx, double dy)
{
    std::visit(
        [&](auto& o) {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, TextOp>)
                o.rect.translate(dx, dy);
            else {
                o.from += QPointF(dx, dy);
                o.to += QPointF(dx, dy);
            }
        },
        op);
    return op;
}

class Layout {
public:
    Layout(const Report& report, const QDateTime& printedAt) : r(report), printedAt(printedAt)
    {
        const QSizeF size = r.page.pageSize();
        doc.name = r.documentName;
        doc.fileStem = r.fileStem;
        doc.paperName = r.page.paperName;
        doc.pageSize = size;
        left = r.page.margins.left;
        bodyTop = r.page.margins.top + r.header.height;
        footerTop = size.height() - r.page.margins.bottom - r.footer.height;
        if (footerTop - bodyTop <= 0)
            throw ReportError(QStringLiteral("A página não tem espaço para a banda de detalhe: o cabeçalho e o rodapé a ocupam toda."));
    }

    Document run()
    {
        if (!r.data) throw ReportError(QStringLiteral("O relatório não tem fonte de dados."));
        const int rows = r.data->rowCount();
        newPage();
        for (int row = 0; row < rows; ++row) placeBand(piecesOf(r.detail, row), bandHeight(r.detail, row));
        finishPage();
        resolveVariables();
        return std::move(doc);
    }

private:
    const Report& r;
    QDateTime printedAt;
    TextMeasurer measurer;
    Document doc;
    double left = 0, bodyTop = 0, footerTop = 0, cursor = 0;
    std::vector<PendingVariable> pending;
    // The detail's memos of the current row, wrapped once.
    int wrappedRow = -1;
    std::vector<QStringList> wrapped;

    Page& page() { return doc.pages.back(); }

    void put(const Piece& piece, double dx, double dy)
    {
        for (size_t i = 0; i < piece.ops.size(); ++i) {
            for (const auto& [index, kind] : piece.variables)
                if (index == i) pending.push_back({doc.pages.size() - 1, page().ops.size(), kind});
            page().ops.push_back(shifted(piece.ops[i], dx, dy));
        }
    }

    void putBand(const Band& band, double top)
    {
        for (const Piece& piece : piecesOf(band, -1)) put(piece, left, top);
    }

    void newPage()
    {
        doc.pages.emplace_back();
        putBand(r.header, r.page.margins.top);
        cursor = bodyTop;
    }

    void finishPage() { putBand(r.footer, footerTop); }

    // A data text keeps to its box: what does not fit is cut off, as a
    // clipped field would show it.
    QString fitted(const DataText& item, QString text) const
    {
        while (!text.isEmpty() && measurer.textWidth(item.font, text) > item.box.width + 1e-6) text.chop(1);
        return text;
    }

    const QStringList& memoLines(const Memo& memo, size_t memoIndex, int row)
    {
        if (row != wrappedRow) {
            wrapped.clear();
            wrappedRow = row;
        }
        while (wrapped.size() <= memoIndex) wrapped.emplace_back();
        QStringList& lines = wrapped[memoIndex];
        if (lines.isEmpty()) lines = measurer.wrap(memo.font, r.data->text(row, memo.field), memo.box.width);
        return lines;
    }

    double bandHeight(const Band& band, int row)
    {
        double height = band.height;
        size_t memoIndex = 0;
        for (const Item& item : band.items) {
            if (const auto* memo = std::get_if<Memo>(&item)) {
                const double lh = measurer.lineHeight(memo->font);
                const double gapBelow = std::max(0.0, band.height - memo->box.top - memo->box.height);
                const auto n = memoLines(*memo, memoIndex++, row).size();
                height = std::max(height, memo->box.top + double(n) * lh + gapBelow);
            }
        }
        return height;
    }

    std::vector<Piece> piecesOf(const Band& band, int row)
    {
        std::vector<Piece> pieces;
        size_t memoIndex = 0;
        for (const Item& item : band.items) {
            std::visit(
                [&](const auto& it) {
                    using T = std::decay_t<decltype(it)>;
                    if constexpr (std::is_same_v<T, Label>) {
                        pieces.push_back({it.box.top, it.box.height, {textOp(it.box, it.text, it.font, it.align)}, {}});
                    } else if constexpr (std::is_same_v<T, Line>) {
                        const QPointF from(it.left, it.top);
                        const QPointF to = it.vertical ? from + QPointF(0, it.length) : from + QPointF(it.length, 0);
                        pieces.push_back({it.top, it.vertical ? it.length : 0.0, {LineOp{from, to, it.weightPt}}, {}});
                    } else if constexpr (std::is_same_v<T, DataText>) {
                        if (row < 0) throw ReportError(QStringLiteral("Um campo de dados está fora da banda de detalhe: %1").arg(it.field));
                        pieces.push_back(
                            {it.box.top, it.box.height, {textOp(it.box, fitted(it, r.data->text(row, it.field)), it.font, it.align)}, {}});
                    } else if constexpr (std::is_same_v<T, Memo>) {
                        if (row < 0) throw ReportError(QStringLiteral("Um memorando está fora da banda de detalhe: %1").arg(it.field));
                        const double lh = measurer.lineHeight(it.font);
                        const QStringList& lines = memoLines(it, memoIndex++, row);
                        for (qsizetype i = 0; i < lines.size(); ++i) {
                            Box box = it.box;
                            box.top = it.box.top + double(i) * lh;
                            box.height = lh;
                            Piece piece{box.top, lh, {}, {}};
                            if (!lines[i].isEmpty()) piece.ops.push_back(textOp(box, lines[i], it.font, it.align));
                            pieces.push_back(std::move(piece));
                        }
                    } else {
                        Piece piece{it.box.top, it.box.height, {textOp(it.box, QString(), it.font, it.align)}, {{0, it.kind}}};
                        pieces.push_back(std::move(piece));
                    }
                },
                item);
        }
        std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) { return a.top < b.top; });
        return pieces;
    }

    // Places one detail band at the cursor, breaking it between its pieces
    // (memo lines) onto further pages when it does not fit.
    void placeBand(std::vector<Piece> pieces, double height)
    {
        double offset = 0; // band coordinate that stands at the cursor
        while (true) {
            const double space = footerTop - cursor;
            if (height - offset <= space + 1e-9) {
                for (const Piece& p : pieces) put(p, left, cursor - offset);
                cursor += height - offset;
                return;
            }
            std::vector<Piece> rest;
            bool placedAny = false;
            for (Piece& p : pieces) {
                if (p.top + p.height - offset <= space + 1e-9) {
                    put(p, left, cursor - offset);
                    placedAny = true;
                } else {
                    rest.push_back(std::move(p));
                }
            }
            const bool pageEmpty = cursor <= bodyTop + 1e-9;
            if (!placedAny && pageEmpty && !rest.empty()) {
                // A piece taller than the page: put it anyway, or nothing would ever move.
                put(rest.front(), left, cursor - offset);
                rest.erase(rest.begin());
                placedAny = true;
            }
            if (rest.empty()) {
                cursor += std::min(space, height - offset);
                return;
            }
            double nextTop = std::numeric_limits<double>::max();
            for (const Piece& p : rest) nextTop = std::min(nextTop, p.top);
            // A band moved whole to the next page keeps its own top gap.
            if (placedAny) offset = std::max(offset, nextTop);
            pieces = std::move(rest);
            finishPage();
            newPage();
        }
    }

    void resolveVariables()
    {
        const int count = int(doc.pages.size());
        for (const PendingVariable& v : pending) {
            auto& op = std::get<TextOp>(doc.pages[v.page].ops[v.op]);
            op.text = systemVariableText(v.kind, printedAt, int(v.page) + 1, count);
            if (v.kind == SystemVariableKind::PageNumberOfCount && measurer.textWidth(op.font, op.text) > op.rect.width())
                op.text = pageOfCountShortText(int(v.page) + 1, count);
        }
    }
};

} // namespace

Document layoutReport(const Report& report, const QDateTime& printedAt) { return Layout(report, printedAt).run(); }

} // namespace nubra::report
