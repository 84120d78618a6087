#pragma once
// What the search dialogs share about their statement: the inline view with
// its two marker comments, the condition line built from a field, an operator
// and a case mode (the typed text only ever as a bound text parameter), and
// the ordering line of a title click.

#include <QString>
#include <QStringList>

namespace nubra::data {
class Query;
}

namespace nubra::search {

inline constexpr char16_t kWhereMarker[] = u"/* Clausula WHERE */";
inline constexpr char16_t kOrderMarker[] = u"/* Clausula ORDER BY */";

// The comparison part of a condition: the SQL comparison, followed in the
// condition line by the placeholder of one parameter, and the text to bind.
struct Predicate {
    QString comparison; // "LIKE", "=", "<", ...
    QString value;
};

// operador is an operator item ("Contendo", "Iniciado", "Finalizado", "=",
// "<", "<=", ">", ">=", "<>"); valor is the prepared search text, trimmed here
// of leading and trailing blanks and control characters. "%" and "_" typed by
// the user keep their LIKE meaning.
Predicate Predicado(const QString& operador, const QString& valor);

// Removes leading and trailing characters up to the blank (blanks and control characters).
QString trimBlanks(const QString& text);

// The name in double quotes, every inner double quote doubled.
QString quotedName(const QString& name);

enum class CaseMode { Maiusculas, Minusculas, Identico };

// The search text as compared: upper case, lower case or as typed.
QString preparedText(const QString& typed, CaseMode mode);
// The column expression: Upper("F"), Lower("F") or "F".
QString columnExpression(const QString& field, CaseMode mode);

// The 0-based index of the last line that contains marker; -1 when none does.
int lastLineContaining(const QStringList& lines, const QString& marker);

// A parameter name that the statement does not use yet, so that the search's
// parameter never takes a caller's parameter's place.
QString freeParamName(const data::Query& query);

// Search steps 2 to 5: replaces the lines between the where marker and the
// order marker by the where marker and the line "WHERE <expr> <cmp> :<param>",
// then binds the predicate's value as text. Returns the parameter's name.
QString applyCondition(data::Query& query, const QString& field, const QString& operador, const QString& typed, CaseMode mode);

// A title click: replaces everything from the order marker to the end by the
// order marker and "ORDER BY <quoted name>".
void applyOrdering(data::Query& query, const QString& columnName);

} // namespace nubra::search
