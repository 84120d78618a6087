// The spreadsheet reader: fields, quotes, line breaks inside quotes, the two
// encodings, the lines records start on, and the files it must refuse; the
// writer's output read back unchanged.

#include "masterdata/CsvReader.h"
#include "masterdata/CsvWriter.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using nubra::masterdata::CsvError;
using nubra::masterdata::readCsv;

struct Good {
    const char* name;
    QByteArray bytes;
    QString encoding;
    std::vector<std::pair<int, QStringList>> records; // line, fields
};

void PrintTo(const Good& g, std::ostream* os) { *os << g.name; }

class CsvGood : public ::testing::TestWithParam<Good> { };

TEST_P(CsvGood, ReadsRecordsWithTheirLines)
{
    const Good& g = GetParam();
    const auto file = readCsv(g.bytes);
    EXPECT_EQ(file.encoding, g.encoding);
    ASSERT_EQ(file.records.size(), g.records.size());
    for (size_t i = 0; i < g.records.size(); ++i) {
        EXPECT_EQ(file.records[i].line, g.records[i].first) << "record " << i;
        EXPECT_EQ(file.records[i].fields, g.records[i].second) << "record " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CsvGood,
    ::testing::Values(
        Good{"CrLf", "a;b\r\n1;2\r\n", "UTF-8", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        Good{"SemQuebraNoFim", "a;b\n1;2", "UTF-8", {{1, {"a", "b"}}, {2, {"1", "2"}}}},
        Good{"MarcaUtf8",
             "\xEF\xBB\xBF"
             "codigo;descricao\n1;Ação\n",
             "UTF-8",
             {{1, {"codigo", "descricao"}}, {2, {"1", "Ação"}}}},
        Good{"Windows1252",
             "codigo;descricao\r\n1;Provis\xE3o de f\xE9rias \x96 13\xBA\r\n",
             "Windows-1252",
             {{1, {"codigo", "descricao"}}, {2, {"1", "Provisão de férias – 13º"}}}},
        Good{"AspasComSeparadorEAspas", "a;b\n\"x;y\";\"diz \"\"oi\"\"\"\n", "UTF-8", {{1, {"a", "b"}}, {2, {"x;y", "diz \"oi\""}}}},
        Good{"QuebraDentroDeAspas",
             "a;b\n\"linha 1\r\nlinha 2\";z\n3;4\n",
             "UTF-8",
             {{1, {"a", "b"}}, {2, {"linha 1\nlinha 2", "z"}}, {4, {"3", "4"}}}},
        Good{"LinhasEmBrancoPuladas", "a\n\n;;\n5\n", "UTF-8", {{1, {"a"}}, {4, {"5"}}}},
        Good{"CamposVaziosNoFim", "a;b;c\n1;;\n", "UTF-8", {{1, {"a", "b", "c"}}, {2, {"1", "", ""}}}},
        Good{"EspacosEmVoltaDasAspas", "a;b\n  \"x\"  ;y\n", "UTF-8", {{1, {"a", "b"}}, {2, {"x", "y"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Bad {
    const char* name;
    QByteArray bytes;
    int line;
    const char* message;
};

void PrintTo(const Bad& b, std::ostream* os) { *os << b.name; }

class CsvBad : public ::testing::TestWithParam<Bad> { };

TEST_P(CsvBad, RefusesWithTheLine)
{
    const Bad& b = GetParam();
    try {
        readCsv(b.bytes);
        FAIL() << "accepted";
    } catch (const CsvError& e) {
        EXPECT_EQ(e.line(), b.line);
        EXPECT_TRUE(e.message().contains(QString::fromUtf8(b.message))) << e.message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Casos, CsvBad,
                         ::testing::Values(Bad{"AspasSemFim", "a;b\n1;2\n3;\"abc\n4;5\n", 3, "não se fecham"},
                                           Bad{"AspasNoMeio", "a;b\n1;ab\"c\"\n", 2, "aspas no meio"},
                                           Bad{"TextoDepoisDasAspas", "a;b\n1;\"abc\"def\n", 2, "depois das aspas"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CsvWriter, WhatItWritesReadsBackTheSame)
{
    const std::vector<QStringList> rows = {{"codigo", "descricao"}, {"1", "Vale-refeição; alimentação"}, {"2", "diz \"oi\""},
                                           {"3", "duas\nlinhas"},   {"4", " espaço na frente"},          {"5", ""}};
    const QByteArray bytes = nubra::masterdata::writeCsv(rows);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("\r\n"));
    const auto file = readCsv(bytes);
    ASSERT_EQ(file.records.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(file.records[i].fields, rows[i]);
    EXPECT_EQ(file.records[4].line, 6); // the record after one with a line break starts a line later
}

} // namespace
