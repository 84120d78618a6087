#pragma once
// The eight fields of a RUBI line (96 columns) and their conversions.
// A conversion that fails gives no value; the caller records what it quotes.

#include <QString>
#include <optional>

namespace nubra::rubi {

// The columns of a field, 1-based start and length.
struct RubiField {
    int start;
    int length;
};

namespace campos {
inline constexpr RubiField objetoCusto{1, 8};
inline constexpr RubiField filial{9, 8};
inline constexpr RubiField contaDebito{17, 8};
inline constexpr RubiField contaCredito{25, 8};
inline constexpr RubiField historico{33, 8};
inline constexpr RubiField complemento{41, 30};
inline constexpr RubiField dia{71, 2};
inline constexpr RubiField mes{73, 2};
inline constexpr RubiField ano{75, 4};
inline constexpr RubiField data{71, 8};
inline constexpr RubiField unidades{79, 16};
inline constexpr RubiField centesimos{95, 2};
inline constexpr RubiField valor{79, 18};
} // namespace campos

inline constexpr int kTamanhoLinha = 96;

QString cut(const QString& line, RubiField field);
// Removes every character from U+0000 to U+0020 at both ends.
QString trimRubi(const QString& text);

// cost object, accounts: trimmed, then a whole number
std::optional<qint32> inteiroAparado(const QString& line, RubiField field);
// branch, history: a whole number as the columns stand
std::optional<qint32> inteiroSemAparar(const QString& line, RubiField field);
// day/month/year read through the short date format
std::optional<double> dataDaLinha(const QString& line);
// units, a comma, hundredths, read with the comma as decimal separator
// whatever the regional one
std::optional<double> valorDaLinha(const QString& line);
// The same amount, the same texts accepted, as whole cents: exact
std::optional<qint64> centavosDaLinha(const QString& line);
QString complementoDaLinha(const QString& line);

} // namespace nubra::rubi
