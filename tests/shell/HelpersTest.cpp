// The shared database helpers on the host's session.

#include "ShellFixture.h"

#include "common/Sequencia.h"
#include "platform/data/DateTime.h"

#include <QDateTime>

namespace nubra::test {
namespace {

class Helpers : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        shell::DBSync(host->handle());
    }
};

TEST(HelpersWithoutConnection, NoCompanyCodeRunsNoStatement)
{
    // No library started: any statement would fail for want of Data_Base.
    EXPECT_EQ(common::GetNomeEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(common::GetNomeEmpresa(-3), QStringLiteral("<Todas>"));
    EXPECT_ANY_THROW(common::GetNomeEmpresa(1));
}

TEST_F(Helpers, CompanyNameInCapitalsAccentsIncluded)
{
    EXPECT_EQ(common::GetNomeEmpresa(1), QStringLiteral("NUBRA COMÉRCIO DE ALIMENTOS LTDA"));
    EXPECT_EQ(common::GetNomeEmpresa(2), QStringLiteral("RAZIDORA SERVIÇOS CONTÁBEIS S.A."));
    EXPECT_EQ(common::GetNomeEmpresa(999), QString());
}

TEST_F(Helpers, CurrentCompanyIsZeroUntilSet)
{
    EXPECT_EQ(common::GetEmpresaAtual(), 0);
    hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(101); END;"));
    EXPECT_EQ(common::GetEmpresaAtual(), 101);
}

TEST_F(Helpers, NextSequenceValueWithTheNameTrimmed)
{
    const double first = common::GetProximoSequencial(QStringLiteral(" \tnubra_fis.sq_lancamento_contabil \n"));
    EXPECT_EQ(common::GetProximoSequencial(QStringLiteral("NUBRA_FIS.SQ_LANCAMENTO_CONTABIL")), first + 1);
}

TEST_F(Helpers, ValuesDrawnTogetherFollowEachOther)
{
    const QString alias = QStringLiteral("Data_Base");
    const QString name = QStringLiteral(" nubra_fis.sq_lancamento_contabil ");
    const std::vector<std::optional<double>> values = common::proximosSequenciais(alias, name, 3);
    ASSERT_EQ(values.size(), 3u);
    ASSERT_TRUE(values[0] && values[1] && values[2]);
    EXPECT_EQ(*values[1], *values[0] + 1);
    EXPECT_EQ(*values[2], *values[0] + 2);
    EXPECT_EQ(common::GetProximoSequencial(name), *values[0] + 3);
    EXPECT_TRUE(common::proximosSequenciais(alias, name, 0).empty());
    // A refused or missing sequence: every value is missing, and the error
    // names it as a single draw does.
    for (const QString& bad : {QStringLiteral("nubra_fis.sq_nao_existe"), QStringLiteral("x.y--")}) {
        const std::vector<std::optional<double>> none = common::proximosSequenciais(alias, bad, 2);
        ASSERT_EQ(none.size(), 2u);
        EXPECT_FALSE(none[0] || none[1]) << bad.toStdString();
    }
    try {
        common::sequenciaInexistente(QStringLiteral(" nubra_fis.sq_nao_existe\n"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Sequence nubra_fis.sq_nao_existe não existe!"));
    }
}

TEST_F(Helpers, AnyFailureNamesTheTrimmedSequence)
{
    const struct {
        QString name;
        QString trimmed;
    } cases[] = {
        {QStringLiteral("  nubra_fis.sq_nao_existe  "), QStringLiteral("nubra_fis.sq_nao_existe")},
        {QStringLiteral("sq_lancamento_contabil"), QStringLiteral("sq_lancamento_contabil")}, // not qualified
        // Text that would change the statement never reaches the server.
        {QStringLiteral("nubra_fis.sq_lancamento_contabil.NEXTVAL X FROM DUAL UNION SELECT 1"),
         QStringLiteral("nubra_fis.sq_lancamento_contabil.NEXTVAL X FROM DUAL UNION SELECT 1")},
        {QStringLiteral("nubra_fis.sq_lancamento_contabil--"), QStringLiteral("nubra_fis.sq_lancamento_contabil--")},
        {QStringLiteral("\"NUBRA_FIS\".\"SQ_X\""), QStringLiteral("\"NUBRA_FIS\".\"SQ_X\"")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto& c : cases) {
        try {
            common::GetProximoSequencial(c.name);
            ADD_FAILURE() << "no error for " << c.name.toStdString();
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Sequence %1 não existe!").arg(c.trimmed));
        }
    }
    // Nothing was drawn by the refused names.
    EXPECT_EQ(common::GetProximoSequencial(QStringLiteral("nubra_fis.sq_lancamento_contabil")), 1);
}

TEST_F(Helpers, ServerDateFollowsTheServerClock)
{
    const double local = data::toDays(QDateTime::currentDateTime());
    EXPECT_NEAR(common::GetDataServidor(), local, 2.0 / 86400);
    shiftServerClock(-86400);
    EXPECT_NEAR(common::GetDataServidor(), local - 1, 2.0 / 86400);
}

} // namespace
} // namespace nubra::test
