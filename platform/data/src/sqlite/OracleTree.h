#pragma once
// The translator's tree: tokens, with parenthesised groups holding the nodes
// between their parentheses. Shared by the rewriting and the typing passes.

#include "platform/data/Errors.h"
#include "platform/data/SqlTokenizer.h"

#include <QString>
#include <vector>

namespace nubra::data::sqlite {

// What the typing pass knows of an expression's value.
enum class SqlType : unsigned char { Unknown, Number, Text, Date };

// A token, or a parenthesised group holding the nodes between its parentheses.
struct Node {
    enum Kind { Tok, Group };
    Kind kind = Tok;
    SqlToken tok{SqlToken::Punct, QString(), false};
    std::vector<Node> kids;
    bool raw = false;                // tok.text is emitted verbatim (already translated)
    bool typed = false;              // a group the typing pass has been through
    SqlType type = SqlType::Unknown; // a typed group: its value (first column of a subquery)

    static Node rawText(const QString& text, bool space = true)
    {
        Node n;
        n.tok = {SqlToken::Identifier, text, space};
        n.raw = true;
        return n;
    }
    static Node punct(const QString& text, bool space = false)
    {
        Node n;
        n.tok = {SqlToken::Punct, text, space};
        return n;
    }
    static Node group(std::vector<Node> kids, bool space = false)
    {
        Node n;
        n.kind = Group;
        n.tok.spaceBefore = space;
        n.kids = std::move(kids);
        return n;
    }
    bool isPunct(const char* p) const { return kind == Tok && !raw && tok.kind == SqlToken::Punct && tok.text == QLatin1String(p); }
    bool isWord(const char* w) const
    {
        return kind == Tok && !raw && tok.kind == SqlToken::Identifier && tok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    }
    bool isName() const { return kind == Tok && (raw || tok.kind == SqlToken::Identifier || tok.kind == SqlToken::QuotedIdentifier); }
};

[[noreturn]] inline void fail(const QString& message, int code) { throw DatabaseError(message, code); }

// The SQL text of translated nodes, as SQLite receives it.
void emit(const std::vector<Node>& level, QString& out);

} // namespace nubra::data::sqlite
