#pragma once
// Builds RUBI lines for tests: every field zero-padded unless given as text.

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

namespace nubra::test {

using Field = std::variant<qint64, QString>;

struct RubiLine {
    Field objetoCusto = qint64(10);
    Field filial = qint64(1);
    Field debito = qint64(3101);
    Field credito = qint64(2101);
    Field historico = qint64(101);
    QString complemento = QStringLiteral("FOLHA 11/2026");
    QString data = QStringLiteral("30112026");
    Field valor = QStringLiteral("000000000000250000"); // 2500,00

    QString text() const
    {
        auto f = [](const Field& v, int width) {
            if (const auto* n = std::get_if<qint64>(&v)) return QString::number(*n).rightJustified(width, u'0');
            return std::get<QString>(v);
        };
        return f(objetoCusto, 8) + f(filial, 8) + f(debito, 8) + f(credito, 8) + f(historico, 8) +
            complemento.leftJustified(30, u' ', true) + data + f(valor, 18);
    }
};

// The bytes of a file of these lines, each ended by CR LF (the texts are
// plain ASCII or Latin-1, the same bytes in Windows-1252).
inline QByteArray rubiFile(const std::vector<RubiLine>& lines)
{
    QByteArray out;
    for (const RubiLine& l : lines) out += l.text().toLatin1() + "\r\n";
    return out;
}

// A clean payroll of n lines, each with a debit and a credit and an amount
// of its own.
inline QByteArray cleanPayroll(int n)
{
    std::vector<RubiLine> lines;
    lines.resize(size_t(n));
    for (int i = 0; i < n; ++i) lines[size_t(i)].valor = QStringLiteral("%1").arg(10000 + i, 18, 10, QLatin1Char('0'));
    return rubiFile(lines);
}

} // namespace nubra::test
