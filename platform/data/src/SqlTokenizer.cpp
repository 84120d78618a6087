#include "platform/data/SqlTokenizer.h"

#include "platform/data/Errors.h"

#include <unordered_map>

namespace nubra::data {

namespace {

bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentPart(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#'; }

} // namespace

std::vector<SqlToken> tokenizeSql(const QString& sql)
{
    std::vector<SqlToken> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    bool space = false;
    size_t marked = 0;
    qsizetype start = 0;
    // Every token pushed in this round starts at start and ends at i.
    auto stamp = [&]() {
        for (; marked < out.size(); ++marked) {
            out[marked].begin = start;
            out[marked].end = i;
        }
    };
    while (i < n) {
        stamp();
        start = i;
        const QChar c = sql[i];
        if (c.isSpace()) {
            space = true;
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            qsizetype e = sql.indexOf(u'\n', i);
            if (e < 0) e = n;
            out.push_back({SqlToken::Comment, sql.mid(i, e - i), space});
            i = e;
            space = true;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            qsizetype e = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (e < 0) throw DatabaseError(QStringLiteral("ORA-01742: comment not terminated properly"), 1742);
            out.push_back({SqlToken::Comment, sql.mid(i, e + 2 - i), space});
            i = e + 2;
            space = true;
            continue;
        }
        if (c == u'\'') {
            QString text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) throw DatabaseError(QStringLiteral("ORA-01756: quoted string not properly terminated"), 1756);
                if (sql[j] == u'\'') {
                    if (j + 1 < n && sql[j + 1] == u'\'') {
                        text += u'\'';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            out.push_back({SqlToken::String, text, space});
            i = j + 1;
            space = false;
            continue;
        }
        if (c == u'"') {
            // A doubled quote inside stands for one quote character.
            QString text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) throw DatabaseError(QStringLiteral("ORA-01740: missing double quote in identifier"), 1740);
                if (sql[j] == u'"') {
                    if (j + 1 < n && sql[j + 1] == u'"') {
                        text += u'"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql[j++];
            }
            out.push_back({SqlToken::QuotedIdentifier, text, space});
            i = j + 1;
            space = false;
            continue;
        }
        if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && sql[j].isDigit()) ++j;
            if (j < n && sql[j] == u'.' && !(j + 1 < n && sql[j + 1] == u'.')) {
                ++j;
                while (j < n && sql[j].isDigit()) ++j;
            }
            if (j < n && (sql[j] == u'e' || sql[j] == u'E')) {
                qsizetype k = j + 1;
                if (k < n && (sql[k] == u'+' || sql[k] == u'-')) ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit()) ++k;
                    j = k;
                }
            }
            out.push_back({SqlToken::Number, sql.mid(i, j - i), space});
            i = j;
            space = false;
            continue;
        }
        if (isIdentStart(c)) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql[j])) ++j;
            out.push_back({SqlToken::Identifier, sql.mid(i, j - i), space});
            i = j;
            space = false;
            continue;
        }
        if (c == u':' && i + 1 < n && (isIdentPart(sql[i + 1]))) {
            qsizetype j = i + 1;
            while (j < n && isIdentPart(sql[j])) ++j;
            out.push_back({SqlToken::Parameter, sql.mid(i + 1, j - i - 1), space});
            i = j;
            space = false;
            continue;
        }
        static const char* const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", "==", "<<", ">>", ":="};
        QString punct(c);
        if (i + 1 < n) {
            const QString two = sql.mid(i, 2);
            for (const char* t : twoChar) {
                if (two == QLatin1String(t)) {
                    punct = two;
                    break;
                }
            }
        }
        out.push_back({SqlToken::Punct, punct, space});
        i += punct.size();
        space = false;
    }
    stamp();
    return out;
}

QStringList splitSqlScript(const QString& script)
{
    QStringList out;
    const std::vector<SqlToken> tokens = tokenizeSql(script);
    qsizetype stmtStart = -1;
    bool block = false;
    bool lastWasEnd = false;
    int depth = 0;
    for (const SqlToken& t : tokens) {
        if (t.kind == SqlToken::Comment) continue;
        if (stmtStart < 0) {
            stmtStart = t.begin;
            block = t.kind == SqlToken::Identifier &&
                (t.text.compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0 ||
                 t.text.compare(QLatin1String("DECLARE"), Qt::CaseInsensitive) == 0);
        }
        if (t.kind == SqlToken::Punct && t.text == QLatin1String("(")) ++depth;
        if (t.kind == SqlToken::Punct && t.text == QLatin1String(")")) --depth;
        if (t.kind == SqlToken::Punct && t.text == QLatin1String(";") && depth <= 0 && (!block || lastWasEnd)) {
            // A block keeps its closing semicolon; a plain statement drops it.
            out << script.mid(stmtStart, (block ? t.end : t.begin) - stmtStart).trimmed();
            stmtStart = -1;
            lastWasEnd = false;
            continue;
        }
        lastWasEnd = t.kind == SqlToken::Identifier && t.text.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
    }
    if (stmtStart >= 0) {
        const QString rest = script.mid(stmtStart).trimmed();
        if (!rest.isEmpty()) out << rest;
    }
    out.removeAll(QString());
    return out;
}

const QStringList& sqlParameterNames(const QString& sql)
{
    // Statements are few and reused (the per-line lookups of an import), so a
    // plain cache by text keeps re-setting a query's SQL cheap.
    static std::unordered_map<QString, QStringList> cache;
    // No colon, no parameter: nothing to remember (and a SET ROLE text, which
    // holds a password, is never kept).
    static const QStringList none;
    if (!sql.contains(u':')) return none;
    auto it = cache.find(sql);
    if (it != cache.end()) return it->second;
    QStringList names;
    try {
        for (const SqlToken& t : tokenizeSql(sql)) {
            if (t.kind != SqlToken::Parameter) continue;
            bool seen = false;
            for (const QString& n : names) {
                if (n.compare(t.text, Qt::CaseInsensitive) == 0) {
                    seen = true;
                    break;
                }
            }
            if (!seen) names << t.text;
        }
    } catch (const DatabaseError&) {
        // An unterminated string has no parameters we can trust; the server
        // reports the error when the statement runs.
        names.clear();
    }
    if (cache.size() > 4096) cache.clear();
    // The key is copied: the text may live in a library that gets unloaded.
    return cache.emplace(QString(sql.constData(), sql.size()), names).first->second;
}

} // namespace nubra::data
