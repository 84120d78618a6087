// Recognises a one-row INSERT ... VALUES in the driver's own PostgreSQL text.
// Anything the scanner is not sure of (comments, dollar quotes, escape
// strings, a semicolon) keeps the statement on the run-by-run path.

#include "PgRowsInsert.h"

#include <algorithm>

namespace nubra::data::postgres {

namespace {

struct Token {
    enum Kind { Word, Quoted, String, Param, Number, Open, Close, Other } kind;
    qsizetype begin, end; // [begin, end) in the text
    int param = 0;        // Param: its number
    int depth = 0;        // parentheses around it (an Open counts its own)
};

bool wordChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// The tokens of sql; empty when there is anything the scanner does not take.
std::optional<std::vector<Token>> scan(const QString& sql)
{
    std::vector<Token> out;
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto closing = [&](QChar q) {
        // A doubled quote stands for itself.
        for (++i; i < n; ++i) {
            if (sql[i] != q) continue;
            if (i + 1 < n && sql[i + 1] == q) {
                ++i;
                continue;
            }
            ++i;
            return true;
        }
        return false;
    };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        const qsizetype begin = i;
        Token t{Token::Other, begin, begin, 0, depth};
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') return std::nullopt;
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') return std::nullopt;
        if (c == u';') return std::nullopt;
        if (c == u'\'' || c == u'"') {
            // A quote glued to a word is a prefixed literal (E'', U&"", B'').
            if (!out.empty() && out.back().end == begin && out.back().kind == Token::Word) return std::nullopt;
            if (!closing(c)) return std::nullopt;
            t.kind = c == u'\'' ? Token::String : Token::Quoted;
        } else if (c == u'$') {
            qsizetype k = i + 1;
            while (k < n && sql[k].isDigit()) ++k;
            if (k == i + 1) return std::nullopt; // a dollar quote
            bool ok = false;
            t.param = sql.mid(i + 1, k - i - 1).toInt(&ok);
            if (!ok) return std::nullopt;
            t.kind = Token::Param;
            i = k;
        } else if (c.isDigit()) {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.')) ++i;
            t.kind = Token::Number;
        } else if (c.isLetter() || c == u'_') {
            while (i < n && wordChar(sql[i])) ++i;
            t.kind = Token::Word;
        } else if (c == u'(') {
            ++i;
            t.kind = Token::Open;
            t.depth = ++depth;
        } else if (c == u')') {
            ++i;
            t.kind = Token::Close;
            if (--depth < 0) return std::nullopt;
        } else {
            ++i;
        }
        t.end = i;
        out.push_back(t);
    }
    if (depth != 0) return std::nullopt;
    return out;
}

} // namespace

std::optional<RowsInsert> RowsInsert::recognise(const QString& sql, int params)
{
    const auto scanned = scan(sql);
    if (!scanned) return std::nullopt;
    const std::vector<Token>& t = *scanned;
    auto word = [&](size_t i, const char* w) {
        return i < t.size() && t[i].kind == Token::Word &&
            sql.mid(t[i].begin, t[i].end - t[i].begin).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    auto punct = [&](size_t i, QChar c) { return i < t.size() && t[i].kind == Token::Other && sql[t[i].begin] == c; };
    if (!word(0, "INSERT") || !word(1, "INTO")) return std::nullopt;
    // The table: names joined by dots.
    size_t i = 2;
    for (;;) {
        if (i >= t.size() || (t[i].kind != Token::Word && t[i].kind != Token::Quoted) || word(i, "VALUES")) return std::nullopt;
        ++i;
        if (!punct(i, u'.')) break;
        ++i;
    }
    // The column list: names and commas only.
    if (i < t.size() && t[i].kind == Token::Open) {
        for (++i; i < t.size() && t[i].kind != Token::Close; ++i)
            if (t[i].kind != Token::Word && t[i].kind != Token::Quoted && !punct(i, u',')) return std::nullopt;
        ++i;
    }
    if (!word(i, "VALUES") || i + 1 >= t.size() || t[i + 1].kind != Token::Open) return std::nullopt;
    const size_t open = i + 1;
    size_t close = open + 1;
    while (close < t.size() && !(t[close].kind == Token::Close && t[close].depth == 1)) ++close;
    // Nothing may follow the row (a second row, RETURNING, ON CONFLICT).
    if (close + 1 != t.size()) return std::nullopt;

    RowsInsert r;
    r.params_ = params;
    r.head_ = sql.left(t[open].begin);
    qsizetype from = t[open].begin;
    std::vector<bool> seen(size_t(params) + 1, false);
    for (size_t k = open + 1; k < close; ++k) {
        if (word(k, "SELECT") || word(k, "WITH") || word(k, "VALUES")) return std::nullopt;
        if (t[k].kind != Token::Param) continue;
        if (t[k].param < 1 || t[k].param > params) return std::nullopt;
        seen[size_t(t[k].param)] = true;
        r.row_.push_back({sql.mid(from, t[k].begin - from), t[k].param});
        from = t[k].end;
    }
    r.row_.push_back({sql.mid(from, t[close].end - from), 0});
    // Every parameter inside the row, none before it.
    for (int p = 1; p <= params; ++p)
        if (!seen[size_t(p)]) return std::nullopt;
    return r;
}

int RowsInsert::rowsPerStatement(int wanted) const
{
    // A quarter of the protocol's limit: room to spare whatever the row.
    constexpr int kParams = 16384;
    if (params_ == 0) return wanted;
    return std::max(1, std::min(wanted, kParams / params_));
}

QByteArray RowsInsert::text(int rows) const
{
    QString out = head_;
    for (int r = 0; r < rows; ++r) {
        if (r > 0) out += QStringLiteral(", ");
        for (const Piece& p : row_) {
            out += p.text;
            if (p.param > 0) out += u'$' + QString::number(p.param + r * params_);
        }
    }
    return out.toUtf8();
}

} // namespace nubra::data::postgres
