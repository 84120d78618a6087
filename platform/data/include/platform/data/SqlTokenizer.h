#pragma once
// Splits SQL text into tokens: identifiers, quoted identifiers, strings,
// numbers, :parameters, comments and punctuation. The dialect translator and
// the parameter scan both work on these tokens, never on raw text.

#include <QString>
#include <QStringList>
#include <vector>

namespace nubra::data {

struct SqlToken {
    enum Kind { Identifier, QuotedIdentifier, String, Number, Parameter, Punct, Comment };
    Kind kind;
    QString text;        // identifiers and punctuation as written; strings and
                         // quoted identifiers without quotes, unescaped
    bool spaceBefore;    // whitespace or a comment stood before it
    qsizetype begin = 0; // position in the text: [begin, end)
    qsizetype end = 0;
};

// Splits a script into statements at top-level semicolons; an anonymous
// block (BEGIN ... END;) keeps its inner semicolons. Empty pieces are dropped.
QStringList splitSqlScript(const QString& script);

// Fails with DatabaseError for an unterminated string, quoted identifier or
// comment.
std::vector<SqlToken> tokenizeSql(const QString& sql);

// Unique parameter names of sql, in order of first occurrence; cached by text.
const QStringList& sqlParameterNames(const QString& sql);

} // namespace nubra::data
