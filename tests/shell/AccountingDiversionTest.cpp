// An error of the server's accounting check, raised inside a handler of the
// library's windows: the error window stays hidden, the server records its
// finding, the accounting inconsistency window lists it, and the server
// discards it again, whatever fails on the way.

#include "ShellFixture.h"

#include "platform/data/DateTime.h"
#include "platform/data/Errors.h"
#include "platform/data/testing/Capabilities.h"
#include "platform/data/testing/SchemaTampering.h"
#include "platform/toolkit/Desktop.h"
#include "platform/toolkit/Guard.h"
#include "reports/TF_ProcessarContabilizacaoInconsistencia.h"

#include <QDate>
#include <QPushButton>

namespace nubra::test {
namespace {

using reports::F_ProcessarContabilizacaoInconsistencia;
using reports::TF_ProcessarContabilizacaoInconsistencia;
using shell::F_Erro;

class AccountingDiversion : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        shell::DBSync(host->handle());
        libraryStatement(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        QObject::connect(&button, &QPushButton::clicked, toolkit::guard([this] { failing(); }));
    }

    static void libraryStatement(const QString& sql)
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(sql);
        q.execSQL();
    }
    // An entry of company 1 dated inside its closed period (the demo closes
    // it up to 31/12/2025): the server's accounting check refuses it.
    static void entryInClosedPeriod()
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, "
                                "documento, complemento, origem, valor) "
                                "VALUES (900001, (SELECT MIN(id_historico) FROM nubra_fis.historico), 1, :data, 'Folha', 'Teste', 0, 10)"));
        q.paramByName(QStringLiteral("data")).setAsDateTime(data::toDays(QDateTime(QDate(2025, 6, 30), QTime(0, 0))));
        q.execSQL();
    }
    // Faults come from changes to the ledger's schema behind the server's back.
    bool schemaTampering() const { return data::testing::supports(ledger.params(), data::testing::Capability::SchemaTampering); }

    QPushButton button;
    std::function<void()> failing;
};

TEST_F(AccountingDiversion, TheFindingIsListedThenDiscarded)
{
    failing = [] { entryInClosedPeriod(); };
    int rows = -1;
    QString descricao, caption;
    ModalDriver driver([&](QWidget* modal) {
        ASSERT_EQ(modal, F_ProcessarContabilizacaoInconsistencia);
        caption = modal->windowTitle();
        auto& q = F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia;
        rows = q.recordCount();
        descricao = q.fieldByName(QStringLiteral("DESCRICAO_ERRO")).asString();
        modal->close();
    });
    button.click();
    ASSERT_TRUE(driver.acted()) << "the accounting inconsistency window never came up";
    EXPECT_EQ(caption, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(rows, 1);
    EXPECT_GT(descricao.size(), 250);
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(hostCount(QStringLiteral("nubra_fis.inconsistencia_contabilizacao")), 0);
    EXPECT_EQ(hostCount(QStringLiteral("nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = 900001")), 0);
}

TEST_F(AccountingDiversion, NothingRecordedShowsNothing)
{
    // The word alone, with no finding pending on the connection.
    failing = [] { throw data::DataAccessError(QStringLiteral("ORA-20100: CTB_ONLINE - sem pendências")); };
    ModalDriver driver([](QWidget* modal) { modal->close(); });
    button.click();
    EXPECT_FALSE(driver.acted()) << "a window came up for an empty finding";
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(hostCount(QStringLiteral("nubra_fis.inconsistencia_contabilizacao")), 0);
}

TEST_F(AccountingDiversion, RecordingThatFailsStopsEverythingElse)
{
    // A row already there tells whether the clean-up ran.
    if (!schemaTampering()) GTEST_SKIP() << "the ledger's backend takes no schema changes from a test";
    hostSql(QStringLiteral("INSERT INTO nubra_fis.inconsistencia_contabilizacao (codigo_empresa, descricao_erro) VALUES (1, 'anterior')"));
    // From here on the server refuses to record anything.
    data::testing::refuseInserts(ledger.params(), QStringLiteral("NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO"),
                                 QStringLiteral("gravação recusada"));
    failing = [] { entryInClosedPeriod(); };
    ModalDriver driver([](QWidget* modal) { modal->close(); });
    button.click();
    EXPECT_FALSE(driver.acted()) << "a window came up although recording failed";
    EXPECT_EQ(messages.shown.size(), 1u) << "the recording's failure did not travel on";
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(hostCount(QStringLiteral("nubra_fis.inconsistencia_contabilizacao")), 1) << "the clean-up ran";
}

TEST_F(AccountingDiversion, AWindowThatCannotBeCreatedStillCleansUp)
{
    if (!schemaTampering()) GTEST_SKIP() << "the ledger's backend takes no schema changes from a test";
    // The company table goes away after the refusal: the window's creation
    // (the company's name) fails once the finding is recorded.
    failing = [this] {
        try {
            entryInClosedPeriod();
        } catch (...) {
            data::testing::renameTable(ledger.params(), QStringLiteral("NUBRA_FIS.EMPRESA"), QStringLiteral("NUBRA_FIS.EMPRESA_FORA"));
            throw;
        }
    };
    ModalDriver driver([](QWidget* modal) { modal->close(); });
    button.click();
    EXPECT_FALSE(driver.acted());
    ASSERT_EQ(messages.shown.size(), 1u) << "the creation's failure did not travel on";
    EXPECT_EQ(F_ProcessarContabilizacaoInconsistencia, nullptr);
    EXPECT_EQ(hostCount(QStringLiteral("nubra_fis.inconsistencia_contabilizacao")), 0) << "the clean-up did not run";
}

TEST_F(AccountingDiversion, CopyingAfterADivertedErrorCopiesTheErrorShownBefore)
{
    failing = [] { libraryStatement(QStringLiteral("INSERT INTO nubra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Outra')")); };
    {
        ModalDriver shown([](QWidget* modal) { static_cast<shell::TF_Erro*>(modal)->SpeedButton1Click(); });
        button.click();
        ASSERT_TRUE(shown.acted());
    }
    const QString raw = F_Erro->sMensagemTecnica;
    const QString memo = F_Erro->memoText();
    failing = [] { entryInClosedPeriod(); };
    {
        ModalDriver listed([](QWidget* modal) { modal->close(); });
        button.click();
        ASSERT_TRUE(listed.acted());
    }
    F_Erro->Copiarinformaestcnicas1Click();
    EXPECT_EQ(toolkit::clipboardText(),
              QStringLiteral("****** Mensagem Exibida ******\r\n") + memo + QStringLiteral("\r\n\r\n****** Mensagem Técnica ******\r\n") +
                  raw + QStringLiteral("\r\n"));
    EXPECT_TRUE(raw.startsWith(QLatin1String("ORA-00001")));
}

} // namespace
} // namespace nubra::test
