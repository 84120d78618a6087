// Footer summary texts with the process's separators.

#include "platform/grid/SummaryFormat.h"
#include "platform/toolkit/FormatSettings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace nubra;

namespace {

struct Case {
    const char* name;
    const char* format;
    double value;
    QChar thousands, decimal;
    const char* expected;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SummaryFormat : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { saved = toolkit::formatSettings(); }
    void TearDown() override { toolkit::formatSettings() = saved; }
    toolkit::FormatSettings saved;
};

TEST_P(SummaryFormat, TextThenNumber)
{
    const Case& c = GetParam();
    toolkit::formatSettings().thousandSeparator = c.thousands;
    toolkit::formatSettings().decimalSeparator = c.decimal;
    EXPECT_EQ(grid::formatSummary(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SummaryFormat,
                         ::testing::Values(Case{"BrazilianThousands", "Total:,0", 1234, u'.', u',', "Total:1.234"},
                                           Case{"Millions", "Total:,0", 1234567, u'.', u',', "Total:1.234.567"},
                                           Case{"BelowAThousand", "Total:,0", 999, u'.', u',', "Total:999"},
                                           Case{"Zero", "Total:,0", 0, u'.', u',', "Total:0"},
                                           Case{"OtherRegion", "Total:,0", 1234, u',', u'.', "Total:1,234"},
                                           Case{"WithoutGrouping", "Total:0", 1234, u'.', u',', "Total:1234"},
                                           Case{"Decimals", "Soma:,0.00", 1234.5, u'.', u',', "Soma:1.234,50"},
                                           Case{"NoPicture", "Linhas", 7, u'.', u',', "Linhas7"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
