// The run reads its copy as bytes: lines split by whole runs, fields
// converted without their text. Each reading is checked against the one
// over the text (RubiLayout.h, whose own rules RubiLayoutTest states) and
// against a plain splitter, over tables and over every mix of the
// characters that matter.

#include "support/TestFiles.h"

#include "platform/toolkit/Cp1252.h"
#include "platform/toolkit/FormatSettings.h"
#include "rubi_import/core/CamposDosBytes.h"
#include "rubi_import/core/LinhaRubi.h"
#include "rubi_import/core/RubiFile.h"

#include <gtest/gtest.h>
#include <random>

using namespace nubra;
using namespace nubra::rubi;

namespace {

// A clean line's bytes with `field` replaced by `value` (padded with blanks
// on the right, cut to the field's length).
QByteArray lineWith(RubiField field, QByteArray value)
{
    QByteArray line = QByteArray("00000010") + "00000001" + "00003101" + "00002101" + "00000101" +
        QByteArray("FOLHA 11/2026 MAT 0000001").leftJustified(30, ' ') + "30112026" + "000000000000250000";
    value = value.leftJustified(field.length, ' ', true);
    line.replace(field.start - 1, field.length, value);
    return line;
}

QString text(const QByteArray& bytes) { return toolkit::decodeCp1252(bytes); }

// Every `length`-character text over `alphabet`.
std::vector<QByteArray> mixes(QByteArrayView alphabet, int length)
{
    std::vector<QByteArray> out{QByteArray()};
    for (int k = 0; k < length; ++k) {
        std::vector<QByteArray> next;
        for (const QByteArray& s : out)
            for (char c : alphabet) next.push_back(s + c);
        out.swap(next);
    }
    return out;
}

class LineBytes : public ::testing::Test {
protected:
    test::BrazilianFormat format;
};

TEST_F(LineBytes, WholeNumbersReadAsTheirText)
{
    std::vector<QByteArray> values = {"00000101",
                                      "  123456",
                                      "123456  ",
                                      "-0000012",
                                      "+",
                                      "-",
                                      "",
                                      "2147483647",
                                      "2147483648",
                                      "-2147483648",
                                      "99999999",
                                      "0001.000",
                                      "\t1234\t",
                                      "12 34",
                                      "\xA0"
                                      "1234",
                                      "1234\x85"};
    for (const QByteArray& m : mixes(" +-07A\t", 4)) values.push_back("0000" + m);
    for (const QByteArray& m : mixes(" +-07A\t", 4)) values.push_back(m + "    ");
    const RubiField fields[] = {campos::objetoCusto, campos::filial, campos::contaDebito, campos::contaCredito, campos::historico};
    for (const RubiField field : fields)
        for (const QByteArray& v : values) {
            const QByteArray b = lineWith(field, v);
            ASSERT_EQ(bytes::inteiroAparado(b, field), inteiroAparado(text(b), field)) << v.toStdString();
            ASSERT_EQ(bytes::inteiroSemAparar(b, field), inteiroSemAparar(text(b), field)) << v.toStdString();
        }
}

TEST_F(LineBytes, AmountsReadAsTheirText)
{
    int accepted = 0;
    for (const QByteArray& m : mixes(" -+07.,", 6)) {
        const QByteArray b = lineWith(campos::valor, "000000000000" + m);
        const std::optional<qint64> got = bytes::centavosDaLinha(b);
        ASSERT_EQ(got, centavosDaLinha(text(b))) << m.toStdString();
        accepted += got.has_value();
    }
    EXPECT_GT(accepted, 100);
    for (const QByteArray& v : {QByteArray("999999999999999999"), QByteArray("           -123405"), QByteArray("                  ")}) {
        const QByteArray b = lineWith(campos::valor, v);
        EXPECT_EQ(bytes::centavosDaLinha(b), centavosDaLinha(text(b))) << v.toStdString();
    }
}

TEST_F(LineBytes, ComplementsTrimmedAndDecodedAsTheirText)
{
    const QByteArray values[] = {"FOLHA",     "  FOLHA\t",           QByteArray(30, ' '),    QByteArray("\x01\x1F x \x20", 6),
                                 "\xA0x\xA0", "\x80 VALE \x93x\x94", "\x81\x8D\x8F\x90\x9D", QByteArray(30, '\xE7')};
    for (const QByteArray& v : values) {
        const QByteArray b = lineWith(campos::complemento, v);
        EXPECT_EQ(bytes::complementoDaLinha(b), complementoDaLinha(text(b))) << v.toStdString();
    }
}

// Dates under several short date formats, one reader per format as a pass
// has, each case read twice in a row and after a different one (the reader
// keeps the last date).
TEST_F(LineBytes, DatesReadAsTheirTextUnderEachFormat)
{
    std::vector<QByteArray> values = {"30112026", "29022024", "29022026", "31042026", "01132026", "00012026", "3O112026", " 1 12026",
                                      "0101  26", "0101 026", "0101   0", "01010000", "1/012026", "0101/026", "        ", "0101 -26",
                                      "01019999", "12311999", "20261130", "26113011", "0101  75", "0101  76", "0101  77"};
    std::mt19937 random(32);
    const QByteArray alphabet(" 0123/9x", 8);
    for (int k = 0; k < 4000; ++k) {
        QByteArray v(8, ' ');
        for (char& c : v) c = alphabet[int(random() % 8)];
        values.push_back(v);
    }
    const QString saved = toolkit::formatSettings().shortDateFormat;
    int valid = 0;
    for (const char* format : {"dd/mm/yyyy", "mm/dd/yyyy", "yyyy/mm/dd", "dd/mm/yy", "d/m", "dd.mm.yyyy"}) {
        toolkit::formatSettings().shortDateFormat = QString::fromLatin1(format);
        bytes::DatasDaLinha datas;
        for (const QByteArray& v : values) {
            const QByteArray b = lineWith(campos::data, v);
            const std::optional<double> expected = dataDaLinha(text(b));
            ASSERT_EQ(datas(b), expected) << format << " " << v.toStdString();
            ASSERT_EQ(datas(b), expected) << format << " " << v.toStdString() << " again";
            valid += expected.has_value();
        }
    }
    toolkit::formatSettings().shortDateFormat = saved;
    EXPECT_GT(valid, 100);
}

// A line converted from its bytes holds what its text gives, and quotes its
// columns decoded.
TEST_F(LineBytes, ALineFromItsBytesIsTheLineFromItsText)
{
    const QByteArray b = lineWith(campos::complemento, "VALE-REFEI\xC7\xC3O \x80");
    bytes::DatasDaLinha datas;
    const LinhaRubi l = converteLinha(QByteArrayView(b), datas);
    const LinhaRubi t = converteLinha(text(b));
    EXPECT_EQ(l.linha(), QByteArrayView(b));
    EXPECT_EQ(t.linha(), QByteArrayView(b)); // the text stands for the same bytes
    EXPECT_EQ(l.texto(), text(b));
    EXPECT_EQ(l.complemento(), QStringLiteral("VALE-REFEIÇÃO €"));
    EXPECT_EQ(l.colunas(campos::data), QStringLiteral("30112026"));
    EXPECT_EQ(l.codigo_historico, std::optional<qint32>(101));
    EXPECT_EQ(l.conta_debito, std::optional<qint32>(3101));
    EXPECT_EQ(l.valor, std::optional<qint64>(250000));
    EXPECT_EQ(l.data, dataDaLinha(text(b)));
}

// The reader against a plain splitter (LF ends a line, every CR dropped,
// lines cut at the length kept) over random files of short lines, CRs and
// LFs, with buffers that put every break across a buffer's end.
TEST(LineBytesReader, SplitsAsAPlainSplitter)
{
    std::mt19937 random(96);
    for (int round = 0; round < 300; ++round) {
        QByteArray file;
        const int size = int(random() % 60);
        for (int i = 0; i < size; ++i) {
            const unsigned r = random() % 10;
            file += r < 2 ? '\n' : r < 4 ? '\r' : char('a' + r);
        }
        const qsizetype maxLength = qsizetype(random() % 8);
        std::vector<std::pair<QByteArray, bool>> expected;
        if (!file.isEmpty()) {
            QList<QByteArray> parts = file.split('\n');
            if (file.endsWith('\n')) parts.removeLast(); // a break at the end adds no line
            for (QByteArray p : parts) {
                p.replace('\r', QByteArray());
                expected.emplace_back(p.left(maxLength), p.size() > maxLength);
            }
        }
        for (const qsizetype bufferSize : {1, 2, 3, 7, 64}) {
            const RubiFile f(file);
            RubiLineReader reader(f, maxLength, bufferSize);
            std::vector<std::pair<QByteArray, bool>> got;
            while (reader.next()) got.emplace_back(reader.bytes(), reader.tooLong());
            ASSERT_EQ(got, expected) << file.toStdString() << " max " << maxLength << " buffer " << bufferSize;
        }
    }
}

} // namespace
