// ROWNUM: the server numbers rows as they come, before any ORDER BY. The
// conditions that only limit the rows become LIMIT; the rest is refused.

#include "sqlite/OracleTyper.h"

#include <algorithm>
#include <cmath>

namespace nubra::data::sqlite::typing {

// Takes the ROWNUM conditions out of the WHERE clause starting at w;
// limit receives the number of rows they allow. Returns the size change.
long Typer::rownumConditions(std::vector<Node>& lv, size_t w, size_t e, bool compound, double& limit)
{
    if (w >= e || !kw(lv[w], "WHERE")) return 0;
    size_t we = findWord(lv, w + 1, e, {"GROUP", "HAVING", "ORDER", "CONNECT", "START"});
    bool any = false;
    for (size_t k = w + 1; k < we; ++k) any = any || kw(lv[k], "ROWNUM");
    if (!any) return 0;
    if (compound || findWord(lv, w + 1, we, {"OR"}) < we) refuseRownum();
    // Conjuncts, the AND of a BETWEEN kept inside its own.
    std::vector<std::pair<size_t, size_t>> parts;
    size_t s = w + 1;
    bool between = false;
    for (size_t k = w + 1; k < we; ++k) {
        if (kw(lv[k], "BETWEEN"))
            between = true;
        else if (kw(lv[k], "AND")) {
            if (between)
                between = false;
            else {
                parts.emplace_back(s, k);
                s = k + 1;
            }
        }
    }
    parts.emplace_back(s, we);
    long delta = 0;
    for (size_t p = parts.size(); p-- > 0;) {
        const auto [pb, pe] = parts[p];
        bool has = false;
        for (size_t k = pb; k < pe; ++k) has = has || kw(lv[k], "ROWNUM");
        if (!has) continue;
        if (pe - pb != 3 || !isComparison(lv[pb + 1])) refuseRownum();
        QString op = lv[pb + 1].tok.text;
        const Node* number = &lv[pb + 2];
        if (!kw(lv[pb], "ROWNUM")) { // n >= ROWNUM
            if (!kw(lv[pb + 2], "ROWNUM")) refuseRownum();
            number = &lv[pb];
            op = op == QLatin1String(">=") ? QStringLiteral("<=")
                : op == QLatin1String(">") ? QStringLiteral("<")
                : op == QLatin1String("=") ? op
                                           : QString();
        }
        if (number->kind != Node::Tok || number->tok.kind != SqlToken::Number) refuseRownum();
        const double n = number->tok.text.toDouble();
        double allowed;
        if (op == QLatin1String("<="))
            allowed = std::floor(n);
        else if (op == QLatin1String("<"))
            allowed = std::ceil(n) - 1;
        else if (op == QLatin1String("="))
            allowed = n == 1 ? 1 : 0; // the second row never gets number 2
        else
            refuseRownum();
        allowed = std::max(0.0, allowed);
        limit = limit < 0 ? allowed : std::min(limit, allowed);
        // The condition and one AND beside it go.
        size_t rb = pb, re = pe;
        if (re < we)
            ++re;
        else if (rb > w + 1)
            --rb;
        delta += replaceRange(lv, rb, re, {});
        we -= re - rb;
    }
    if (we == w + 1) delta += replaceRange(lv, w, w + 1, {});
    return delta;
}

// The server numbers rows as they come, before any ORDER BY. OFFSET 0
// keeps SQLite from merging the limited rows into the sorted query
// (which would limit after sorting).
void Typer::applyLimit(std::vector<Node>& lv, size_t b, size_t e, qint64 limit, const Outputs& outputs)
{
    const size_t f = findWord(lv, b + 1, e, {"FROM"});
    // Grouping and aggregates come after the numbering too.
    bool grouped = findWord(lv, b + 1, e, {"GROUP", "HAVING", "DISTINCT", "UNIQUE"}) < e;
    for (size_t k = b + 1; k + 1 < f; ++k)
        if (lv[k + 1].kind == Node::Group &&
            (kw(lv[k], "COUNT") || kw(lv[k], "SUM") || kw(lv[k], "MIN") || kw(lv[k], "MAX") || kw(lv[k], "AVG")))
            grouped = true;
    const Node limitNode = Node::rawText(QStringLiteral("LIMIT %1 OFFSET 0").arg(limit));
    const size_t o = findWord(lv, b + 1, e, {"ORDER"});
    if (!grouped && o >= e) {
        lv.insert(lv.begin() + qsizetype(e), limitNode);
        return;
    }
    if (!grouped) {
        // Sorted afterwards by the result's column names or positions ...
        bool byOutputs = true;
        for (const auto& [tb, te] : splitCommas(lv, o + 2, e)) {
            const Node& first = lv[tb];
            bool known = first.kind == Node::Tok && first.tok.kind == SqlToken::Number;
            if (isNamePart(first) && !(tb + 1 < te && lv[tb + 1].isPunct(".")))
                for (const OutputColumn& c : outputs) known = known || (c.starTable.isEmpty() && c.name == nameText(first));
            byOutputs = byOutputs && known;
            for (size_t k = tb + 1; k < te; ++k)
                if (!kw(lv[k], "ASC") && !kw(lv[k], "DESC") && !kw(lv[k], "NULLS") && !kw(lv[k], "FIRST") && !kw(lv[k], "LAST"))
                    byOutputs = false;
        }
        if (byOutputs) {
            std::vector<Node> inner(lv.begin() + qsizetype(b), lv.begin() + qsizetype(o));
            inner.front().tok.spaceBefore = false;
            inner.push_back(limitNode);
            std::vector<Node> with{Node::rawText(QStringLiteral("SELECT * FROM"), lv[b].tok.spaceBefore),
                                   Node::group(std::move(inner), true)};
            replaceRange(lv, b, o, std::move(with));
            return;
        }
    }
    // ... or, over one table or one inline view (a UNION ALL of rows, say),
    // its first rows become an inline view under the same name or alias, so
    // that the rest reads as written.
    const size_t ce = findWord(lv, f, e, {"GROUP", "HAVING", "ORDER", "CONNECT", "START"});
    const size_t fe = findWord(lv, f, ce, {"WHERE"});
    const size_t items = fe > f ? fe - f - 1 : 0;
    const bool oneSource = f < ce && (items == 1 || (items == 2 && isNamePart(lv[f + 2])));
    const bool oneTable = oneSource && lv[f + 1].kind == Node::Tok && (isNamePart(lv[f + 1]) || lv[f + 1].raw);
    const bool oneView = oneSource && lv[f + 1].kind == Node::Group;
    if (!oneTable && !oneView) refuseRownum();
    std::vector<Node> inner{Node::rawText(QStringLiteral("SELECT * FROM"), false)};
    inner.insert(inner.end(), lv.begin() + qsizetype(f) + 1, lv.begin() + qsizetype(ce));
    inner[1].tok.spaceBefore = true;
    inner.push_back(limitNode);
    // A view without an alias gets one of ours (PostgreSQL wants every
    // inline view named); the statement names its columns bare anyway.
    Node alias = items == 2 ? lv[f + 2]
        : oneTable          ? Node::rawText(u'"' + nameText(lv[f + 1]) + u'"')
                            : Node::rawText(QStringLiteral("NUBRA_ROWNUM"));
    alias.tok.spaceBefore = true;
    replaceRange(lv, f + 1, ce, {Node::group(std::move(inner), true), alias});
}

} // namespace nubra::data::sqlite::typing
