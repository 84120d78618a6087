// Reading a RUBI file into lines and converting its fields.

#include "support/QtPrinters.h"
#include "support/RubiLines.h"
#include "support/TestFiles.h"

#include "platform/data/DateTime.h"
#include "platform/toolkit/FormatSettings.h"
#include "rubi_import/core/RubiFile.h"
#include "rubi_import/core/RubiLayout.h"
#include "rubi_import/core/Sha256.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <cmath>
#include <gtest/gtest.h>

using namespace nubra;
using namespace nubra::rubi;

namespace {

class Brazilian : public ::testing::Test {
protected:
    test::BrazilianFormat format;
};

// Every line of the bytes, read as the run reads its copy, with a buffer of
// the given size (small ones put breaks across buffer ends).
std::vector<QString> readLines(const QByteArray& bytes, qsizetype bufferSize, qsizetype maxLength = 1 << 20)
{
    const RubiFile file(bytes);
    RubiLineReader reader(file, maxLength, bufferSize);
    std::vector<QString> lines;
    QString line;
    while (reader.next()) {
        reader.decode(line);
        lines.push_back(line);
    }
    return lines;
}

struct SplitCase {
    const char* name;
    QByteArray bytes;
    std::vector<int> lengths;
};

TEST(RubiFile, SplitsLinesAsTheFileLayoutSays)
{
    const QByteArray l96(96, 'x');
    const SplitCase cases[] = {
        {"crlf", l96 + "\r\n" + l96 + "\r\n" + l96 + "\r\n", {96, 96, 96}},
        {"lf", l96 + "\n" + l96 + "\n" + l96 + "\n", {96, 96, 96}},
        {"no final break", l96 + "\r\n" + l96, {96, 96}},
        {"two final breaks", l96 + "\r\n\r\n", {96, 0}},
        {"lone cr is dropped", QByteArray(48, 'a') + "\r" + QByteArray(48, 'b') + "\r\n", {96}},
        {"cr at the very end is dropped", l96 + "\r", {96}},
        {"bom belongs to the first line", "\xEF\xBB\xBF" + l96 + "\r\n" + l96, {99, 96}},
        {"tab is one character", QByteArray(95, 'x') + "\t\n", {96}},
        {"empty file", QByteArray(), {}},
        {"only a break", "\r\n", {0}},
    };
    for (const SplitCase& c : cases) {
        for (const qsizetype bufferSize : {1, 2, 3, 97, 65536}) {
            std::vector<int> lengths;
            for (const QString& l : readLines(c.bytes, bufferSize)) lengths.push_back(int(l.size()));
            EXPECT_EQ(lengths, c.lengths) << c.name << ", buffer " << bufferSize;
        }
        EXPECT_EQ(RubiFile(c.bytes).countLines(), qint64(c.lengths.size())) << c.name;
    }
}

// The content a batch is known by: the digest of every byte the line count
// read, across its read chunks, equal to the standard's vectors and to Qt's.
TEST(RubiFile, TheLineCountPassGivesTheContentsSha256)
{
    QByteArray large;
    for (int i = 0; large.size() < 200000; ++i) large += QByteArray::number(i) + "\r\n";
    const struct {
        const char* name;
        QByteArray bytes;
        QByteArray expected;
    } cases[] = {
        {"empty", QByteArray(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"several read chunks", large, QCryptographicHash::hash(large, QCryptographicHash::Sha256).toHex()},
    };
    for (const auto& c : cases) {
        Sha256 hash;
        RubiFile(c.bytes).countLines(&hash);
        EXPECT_EQ(hash.hex(), QString::fromLatin1(c.expected)) << c.name;
    }
}

TEST(RubiFile, DecodesWindows1252OneCharacterPerByte)
{
    const std::vector<QString> lines = readLines(QByteArray("VALE-REFEI\xC7\xC3O \x80 \x93x\x94"), 7);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], QStringLiteral("VALE-REFEIÇÃO € “x”"));
}

// A line longer than the reader holds is reported as too long and the rest
// of it is skipped; the lines after it are read as usual.
TEST(RubiFile, HoldsNoMoreThanTheLongestLineAllowed)
{
    const QByteArray bytes =
        QByteArray(96, 'a') + "\r\n" + QByteArray(100000, 'b') + "\r\n" + QByteArray(96, 'c') + "\n" + QByteArray(97, 'd');
    for (const qsizetype bufferSize : {1, 5, 4096}) {
        const RubiFile file(bytes);
        RubiLineReader reader(file, 96, bufferSize);
        std::vector<std::pair<QByteArray, bool>> seen;
        while (reader.next()) seen.emplace_back(reader.bytes(), reader.tooLong());
        ASSERT_EQ(seen.size(), 4u) << bufferSize;
        EXPECT_EQ(seen[0], std::make_pair(QByteArray(96, 'a'), false));
        EXPECT_EQ(seen[1], std::make_pair(QByteArray(96, 'b'), true));
        EXPECT_EQ(seen[2], std::make_pair(QByteArray(96, 'c'), false));
        EXPECT_EQ(seen[3], std::make_pair(QByteArray(96, 'd'), true));
    }
}

struct ConversionCase {
    const char* name;
    test::RubiLine line;
    // which conversion, and its expected value (nullopt: fails)
    enum Which { Historico, Filial, Debito, ObjetoCusto, Data, Valor, Complemento } which;
    std::optional<double> number;
    QString text = {};
};

double day(int y, int m, int d) { return data::toDays(QDateTime(QDate(y, m, d), QTime(0, 0), Qt::UTC)); }

TEST_F(Brazilian, ConvertsFieldsWithTheStatedRules)
{
    using L = test::RubiLine;
    auto with = [](auto change) {
        L l;
        change(l);
        return l;
    };
    const ConversionCase cases[] = {
        {"history with leading blanks", with([](L& l) { l.historico = QStringLiteral("  123456"); }), ConversionCase::Historico, 123456},
        {"history with trailing blanks fails", with([](L& l) { l.historico = QStringLiteral("123456  "); }), ConversionCase::Historico,
         std::nullopt},
        {"history with sign", with([](L& l) { l.historico = QStringLiteral("-0000012"); }), ConversionCase::Historico, -12},
        {"history with a point fails", with([](L& l) { l.historico = QStringLiteral("0001.000"); }), ConversionCase::Historico,
         std::nullopt},
        {"branch is not trimmed", with([](L& l) { l.filial = QStringLiteral("2       "); }), ConversionCase::Filial, std::nullopt},
        {"debit trimmed both sides", with([](L& l) { l.debito = QStringLiteral("  1234  "); }), ConversionCase::Debito, 1234},
        {"debit of zeros is no debit", with([](L& l) { l.debito = QStringLiteral("00000000"); }), ConversionCase::Debito, 0},
        {"debit of blanks fails", with([](L& l) { l.debito = QStringLiteral("        "); }), ConversionCase::Debito, std::nullopt},
        {"debit with inner blank fails", with([](L& l) { l.debito = QStringLiteral("  12 34 "); }), ConversionCase::Debito, std::nullopt},
        {"cost object trimmed", with([](L& l) { l.objetoCusto = QStringLiteral("     15 "); }), ConversionCase::ObjetoCusto, 15},
        {"31 February fails", with([](L& l) { l.data = QStringLiteral("31022024"); }), ConversionCase::Data, std::nullopt},
        {"29 February of a leap year", with([](L& l) { l.data = QStringLiteral("29022024"); }), ConversionCase::Data, day(2024, 2, 29)},
        {"29 February otherwise fails", with([](L& l) { l.data = QStringLiteral("29022026"); }), ConversionCase::Data, std::nullopt},
        {"31 April fails", with([](L& l) { l.data = QStringLiteral("31042026"); }), ConversionCase::Data, std::nullopt},
        {"month 13 fails", with([](L& l) { l.data = QStringLiteral("01132026"); }), ConversionCase::Data, std::nullopt},
        {"letters in the date fail", with([](L& l) { l.data = QStringLiteral("3O112026"); }), ConversionCase::Data, std::nullopt},
        {"amount units and hundredths", with([](L& l) { l.valor = QStringLiteral("000000000001234567"); }), ConversionCase::Valor,
         12345.67},
        {"amount of zeros", with([](L& l) { l.valor = QStringLiteral("000000000000000000"); }), ConversionCase::Valor, 0},
        {"amount with leading blanks and sign", with([](L& l) { l.valor = QStringLiteral("           -123405"); }), ConversionCase::Valor,
         -1234.05},
        {"amount with a point fails", with([](L& l) { l.valor = QStringLiteral("0000000000012.3400"); }), ConversionCase::Valor,
         std::nullopt},
        {"blanks before the comma fail", with([](L& l) { l.valor = QStringLiteral("00000000000123  45"); }), ConversionCase::Valor,
         std::nullopt},
        {"amount with letters fails", with([](L& l) { l.valor = QStringLiteral("00000000000012A400"); }), ConversionCase::Valor,
         std::nullopt},
        {"complement of blanks is empty", with([](L& l) { l.complemento = QString(30, u' '); }), ConversionCase::Complemento, std::nullopt,
         QString()},
        {"complement trimmed", with([](L& l) { l.complemento = QStringLiteral("  FOLHA\t"); }), ConversionCase::Complemento, std::nullopt,
         QStringLiteral("FOLHA")},
    };
    for (const ConversionCase& c : cases) {
        const QString line = c.line.text();
        ASSERT_EQ(line.size(), 96) << c.name;
        std::optional<double> got;
        switch (c.which) {
        case ConversionCase::Historico: got = inteiroSemAparar(line, campos::historico); break;
        case ConversionCase::Filial: got = inteiroSemAparar(line, campos::filial); break;
        case ConversionCase::Debito: got = inteiroAparado(line, campos::contaDebito); break;
        case ConversionCase::ObjetoCusto: got = inteiroAparado(line, campos::objetoCusto); break;
        case ConversionCase::Data: got = dataDaLinha(line); break;
        case ConversionCase::Valor: got = valorDaLinha(line); break;
        case ConversionCase::Complemento: EXPECT_EQ(complementoDaLinha(line), c.text) << c.name; continue;
        }
        EXPECT_EQ(got.has_value(), c.number.has_value()) << c.name;
        if (got && c.number) {
            EXPECT_DOUBLE_EQ(*got, *c.number) << c.name;
        }
    }
}

// The file fixes the comma before the hundredths: the amount reads the same
// whatever the regional separator says.
class AmountUnderSeparator : public ::testing::TestWithParam<const char*> { };

TEST_P(AmountUnderSeparator, ReadsTheSameAmount)
{
    qputenv("NUBRA_DECIMAL_SEPARATOR", GetParam());
    toolkit::reloadFormatSettings();
    test::RubiLine line;
    line.valor = QStringLiteral("           -123405");
    const std::optional<double> negative = valorDaLinha(line.text());
    line.valor = QStringLiteral("0000000000012.3400");
    const std::optional<double> point = valorDaLinha(line.text());
    const std::optional<double> plain = valorDaLinha(test::RubiLine{}.text());
    qunsetenv("NUBRA_DECIMAL_SEPARATOR");
    toolkit::reloadFormatSettings();
    ASSERT_TRUE(plain.has_value());
    EXPECT_DOUBLE_EQ(*plain, 2500.0);
    ASSERT_TRUE(negative.has_value());
    EXPECT_DOUBLE_EQ(*negative, -1234.05);
    EXPECT_FALSE(point.has_value()); // a point stays a failure
}

INSTANTIATE_TEST_SUITE_P(Separators, AmountUnderSeparator, ::testing::Values(",", "."),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param[0] == ',' ? "Comma" : "Point"); });

// The amount in whole cents accepts exactly the texts the decimal reading
// accepts, and gives the same number: a table of the forms the columns can
// take, then every mix of a few characters in a few places.
TEST_F(Brazilian, CentsReadWhatTheDecimalReadingReads)
{
    struct Case {
        const char* valor; // columns 79-96
        std::optional<qint64> centavos;
    };
    const Case cases[] = {
        {"000000000000250000", 250000},
        {"000000000000000001", 1},
        {"000000000000000010", 10},
        {"           -123405", -123405},
        {"          +0000150", 150},
        {"999999999999999999", Q_INT64_C(999999999999999999)},
        {"000000000000000000", 0},
        {"-00000000000000000", 0},
        {"                50", 50},           // no units: ",50"
        {"0000000000000012 5", std::nullopt}, // a blank inside the hundredths
        {"00000000000000125 ", 1250},         // "12,5 ": one hundredths digit, then a blank
        {"0000000000012.3400", std::nullopt},
        {"00000000000012A400", std::nullopt},
        {"                  ", std::nullopt},
        {"-                 ", std::nullopt},
        {"000000000000012,34", std::nullopt}, // a comma of its own meets the file's
        {"  12  000000000000", std::nullopt},
    };
    for (const Case& c : cases) {
        test::RubiLine line;
        line.valor = QString::fromLatin1(c.valor);
        const QString text = line.text();
        EXPECT_EQ(centavosDaLinha(text), c.centavos) << c.valor;
        const std::optional<double> reais = valorDaLinha(text);
        ASSERT_EQ(reais.has_value(), c.centavos.has_value()) << c.valor;
        if (reais && std::fabs(*reais) < 1e13) {
            EXPECT_EQ(qint64(std::llround(*reais * 100)), *c.centavos) << c.valor;
        }
    }
    // Every text of blanks, signs, digits, a point and a comma in the last
    // six columns (units padded with zeros): both readings agree.
    const char alphabet[] = {' ', '-', '+', '0', '7', '.', ','};
    QString columns(6, u' ');
    int checked = 0;
    for (int n = 0; n < 7 * 7 * 7 * 7 * 7 * 7; ++n) {
        int k = n;
        for (int i = 0; i < 6; ++i, k /= 7) columns[i] = QLatin1Char(alphabet[k % 7]);
        test::RubiLine line;
        line.valor = QStringLiteral("000000000000") + columns;
        const QString text = line.text();
        const std::optional<qint64> centavos = centavosDaLinha(text);
        const std::optional<double> reais = valorDaLinha(text);
        ASSERT_EQ(centavos.has_value(), reais.has_value()) << columns.toStdString();
        if (centavos) {
            ASSERT_EQ(*centavos, qint64(std::llround(*reais * 100))) << columns.toStdString();
        }
        checked += centavos.has_value();
    }
    EXPECT_GT(checked, 100); // the agreement covered accepted texts too
}

TEST(RubiLayout, WholeNumbersAreThirtyTwoBits)
{
    EXPECT_EQ(toolkit::strToInt(QStringLiteral("2147483647")), 2147483647);
    EXPECT_EQ(toolkit::strToInt(QStringLiteral("-2147483648")), std::optional<qint32>(-2147483647 - 1));
    EXPECT_FALSE(toolkit::strToInt(QStringLiteral("2147483648")));
    EXPECT_FALSE(toolkit::strToInt(QStringLiteral("+")));
    EXPECT_FALSE(toolkit::strToInt(QString()));
}

} // namespace
