#include "reports/Beep.h"
#include "reports/NumEditCore.h"
#include "reports/NumberText.h"
#include "platform/toolkit/FormatSettings.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace nubra::reports;

namespace {

// Brazilian separators, whatever the machine's locale.
struct BrazilianSeparators : ::testing::Test {
    nubra::toolkit::FormatSettings saved = nubra::toolkit::formatSettings();
    int beeps = 0;
    BrazilianSeparators()
    {
        nubra::toolkit::formatSettings().decimalSeparator = u',';
        nubra::toolkit::formatSettings().thousandSeparator = u'.';
        SetBeepFunction([this] { ++beeps; });
    }
    ~BrazilianSeparators() override
    {
        nubra::toolkit::formatSettings() = saved;
        SetBeepFunction({});
    }
};

using NumEditKeys = BrazilianSeparators;
using NumberTexts = BrazilianSeparators;

} // namespace

TEST_F(NumEditKeys, TypedCharacter)
{
    constexpr char16_t BS = 8, CTRL_C = 3, CTRL_V = 22, ENTER = 13;
    struct Case {
        const char* text;
        int selStart, selLength, decimals;
        char16_t key;
        const char* expectedText;
        int expectedCaret;
        bool beep;
    } cases[] = {
        // sign
        {"5", 1, 0, 2, u'-', "-5", 2, false},
        {"-5", 2, 0, 2, u'-', "5", 1, false},
        {"0", 1, 0, 2, u'-', "0", 1, false},     // zero: swallowed, unchanged
        {"", 0, 0, 2, u'-', "-", 1, false},      // empty: a lone minus
        {"12,34", 0, 5, 2, u'-', "-", 1, false}, // all selected: replaces it
        {"-5", 0, 0, 2, u'-', "5", 0, false},    // caret before the removed minus
        {"-5", 0, 0, 2, u'7', "-5", 0, true},    // nothing in front of the minus
        // filter
        {"12", 2, 0, 2, u'a', "12", 2, true},
        {"12", 2, 0, 2, ENTER, "12", 2, true},
        {"12", 2, 0, 0, u',', "12", 2, true}, // no decimals: no separator
        {"12", 2, 0, 0, u'.', "12", 2, true},
        {"12", 2, 0, 2, u'.', "12,", 3, false}, // a point becomes the separator
        // separator
        {"12,34", 1, 0, 2, u',', "12,34", 3, false}, // jumps behind the separator
        {"1234", 1, 0, 2, u',', "1,23", 2, false},   // cuts to the decimals
        {"12", 1, 0, 2, u',', "1,2", 2, false},
        // decimals
        {"12,34", 4, 0, 2, u'5', "12,35", 5, false},
        {"12,34", 3, 0, 2, u'9', "12,93", 4, false},
        {"12,34", 5, 0, 2, u'6', "12,34", 5, true},   // decimal part full
        {"12,34", 3, 1, 2, u'9', "12,94", 4, false},  // a selected decimal is replaced
        {"12,34", 1, 0, 2, u'7', "172,34", 2, false}, // the integer part is free
        {"12,34", 4, 0, 2, BS, "12,4", 3, false},     // Backspace removes one character
        {"12,34", 5, 0, 2, BS, "12,3", 4, false},
        {"12,34", 5, 0, 2, CTRL_V, "12,34", 5, false},
        {"-5", 1, 0, 2, CTRL_C, "-5", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(int(c.key)));
        NumEditCore core;
        core.decimals = c.decimals;
        NumEditState s{QString::fromUtf8(c.text), c.selStart, c.selLength};
        beeps = 0;
        core.Type(s, c.key);
        EXPECT_EQ(s.text, QString::fromUtf8(c.expectedText));
        EXPECT_EQ(s.selStart, c.expectedCaret);
        EXPECT_EQ(s.selLength, 0);
        EXPECT_EQ(beeps, c.beep ? 1 : 0);
    }
}

TEST_F(NumberTexts, ParseValueText)
{
    const std::pair<const char*, double> cases[] = {
        {"", 0},         {"abc", 0},           {"-", 0},  {",", 0}, {"-12", -12}, {"12-3", 123}, {"--5", -5}, {",5", 0.5},
        {"1,2,3", 1.23}, {"1.234,50", 1234.5}, {"-0", 0},
    };
    for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(ParseValueText(QString::fromUtf8(text)), value) << text;
}

TEST_F(NumberTexts, FixedAndNumberForms)
{
    struct Case {
        double value;
        int decimals;
        const char* fixed;
        const char* number;
    } cases[] = {
        {1234.5, 2, "1234,50", "1.234,50"}, {-1234567.891, 2, "-1234567,89", "-1.234.567,89"},
        {123456, 0, "123456", "123.456"},   {999, 0, "999", "999"},
        {-0.0, 2, "0,00", "0,00"},          {1e21, 0, "1000000000000000000000", "1.000.000.000.000.000.000.000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedForm(c.value, c.decimals), QString::fromUtf8(c.fixed));
        EXPECT_EQ(NumberForm(c.value, c.decimals), QString::fromUtf8(c.number));
        EXPECT_DOUBLE_EQ(ParseValueText(FixedForm(c.value, c.decimals)), ParseValueText(QString::fromUtf8(c.fixed)));
    }
}

TEST(NumEditRange, ValueInRange)
{
    struct Case {
        double value, min, max;
        bool passes;
    } cases[] = {
        {123, 0, 0, true},    {-123, 0, 0, true}, // 0 to 0: no check
        {0, 1, 10, false},    {1, 1, 10, true},   {10, 1, 10, true},
        {10.5, 1, 10, false}, {-1, 0, 10, false}, {0, 0, 10, true}, // a bound of 0 counts beside another bound
        {1, -5, 0, false},    {-5, -5, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueInRange(c.value, c.min, c.max), c.passes) << c.value << " in " << c.min << ".." << c.max;
}
