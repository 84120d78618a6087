// One rule for every number a user reads: Brazilian, whatever the machine's
// locale, unless the deployment settings name other separators.

#include "platform/toolkit/FormatSettings.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nubra::test {
namespace {

struct FormatCase {
    const char* name;
    const char* locale;    // LC_ALL, LC_NUMERIC and LANG
    const char* decimal;   // NUBRA_DECIMAL_SEPARATOR; nullptr: unset
    const char* thousands; // NUBRA_THOUSAND_SEPARATOR; nullptr: unset
    const char* shown;     // 198824.66 as the user reads it
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class NumbersShown : public ::testing::TestWithParam<FormatCase> { };

TEST_P(NumbersShown, FollowTheSettingsNotTheLocale)
{
    const auto& c = GetParam();
    QString shown;
    {
        QTemporaryDir dir; // no settings file of the machine's
        const ScopedEnv file("NUBRA_SETTINGS_FILE", (dir.path() + QStringLiteral("/nenhum.ini")).toUtf8());
        const ScopedEnv all("LC_ALL", c.locale);
        const ScopedEnv numeric("LC_NUMERIC", c.locale);
        const ScopedEnv lang("LANG", c.locale);
        // An empty setting says nothing.
        const ScopedEnv decimal("NUBRA_DECIMAL_SEPARATOR", c.decimal ? c.decimal : "");
        const ScopedEnv thousands("NUBRA_THOUSAND_SEPARATOR", c.thousands ? c.thousands : "");
        toolkit::reloadFormatSettings();
        shown = toolkit::formatFixed(198824.66, 2, true);
    }
    toolkit::reloadFormatSettings();
    EXPECT_EQ(shown, QString::fromUtf8(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Cases, NumbersShown,
                         ::testing::Values(FormatCase{"EnglishLocale", "en_US.UTF-8", nullptr, nullptr, "198.824,66"},
                                           FormatCase{"GermanSwissLocale", "de_CH.UTF-8", nullptr, nullptr, "198.824,66"},
                                           FormatCase{"BrazilianLocale", "pt_BR.UTF-8", nullptr, nullptr, "198.824,66"},
                                           FormatCase{"PosixLocale", "C", nullptr, nullptr, "198.824,66"},
                                           FormatCase{"DecimalPointBringsCommaForThousands", "pt_BR.UTF-8", ".", nullptr, "198,824.66"},
                                           FormatCase{"BothSeparatorsSet", "en_US.UTF-8", ".", " ", "198 824.66"},
                                           FormatCase{"ThousandsOnly", "en_US.UTF-8", nullptr, "'", "198'824,66"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nubra::test
