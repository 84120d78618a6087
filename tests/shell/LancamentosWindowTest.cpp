// The "Lançamentos" window: the current company's entries and a change of
// date whose refusal by the server reaches the error window's Translate.

#include "ShellFixture.h"

#include "platform/toolkit/FormatSettings.h"
#include "shell/TF_AlteraDataLancamento.h"
#include "support/TestFiles.h"

#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace nubra::test {
namespace {

class LancamentosWindow : public ShellFixture {
protected:
    BrazilianFormat format; // amounts shown as 1.234,50 whatever the machine's locale
    void SetUp() override
    {
        ShellFixture::SetUp();
        toolkit::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        hostSql(QStringLiteral("BEGIN NUBRA.PKG_NUBRA.SET_EMPRESA(1); END;"));
        const char* rows[] = {
            "(500, 1, 1, '2026-11-30 00:00:00', 'Folha 11/2026', 1234.5)",
            "(501, 2, 1, '2026-11-15 00:00:00', 'Adto 11/2026', 10)",
            "(502, 1, 2, '2026-11-30 00:00:00', 'Outra empresa', 7)",
        };
        for (const char* r : rows)
            hostSql(QStringLiteral("INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, "
                                   "documento, valor) VALUES ") +
                    QString::fromUtf8(r));
        shell::DBSync(host->handle());
    }
    // Opens the window and runs action on it while it is up.
    void withWindow(std::function<void(shell::TF_AlteraDataLancamento&)> action)
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* w = dynamic_cast<shell::TF_AlteraDataLancamento*>(modal);
            ASSERT_NE(w, nullptr);
            action(*w);
            w->close();
        });
        shell::Ex_F_AlteraDataLancamento();
        EXPECT_TRUE(driver.acted());
    }
    QString dataDe(int id)
    {
        data::Query q(QStringLiteral("Host"));
        q.setSql(QStringLiteral("SELECT data FROM nubra_fis.lancamento_contabil WHERE id_lancamento_contabil = :id"));
        q.paramByName(QStringLiteral("id")).setAsInteger(id);
        q.open();
        return toolkit::dateToStr(q.field(0).asDateTime());
    }
    qint64 inconsistencias() { return hostCount(QStringLiteral("nubra_fis.inconsistencia_contabilizacao")); }
};

TEST_F(LancamentosWindow, ListsTheCurrentCompanysEntriesAndSavesAnOpenDate)
{
    withWindow([&](shell::TF_AlteraDataLancamento& w) {
        ASSERT_EQ(w.G_Lancamentos->rowCount(), 2);
        EXPECT_EQ(w.G_Lancamentos->item(0, 0)->text(), QStringLiteral("500"));
        EXPECT_EQ(w.G_Lancamentos->item(0, 1)->text(), QStringLiteral("30/11/2026"));
        EXPECT_EQ(w.G_Lancamentos->item(0, 4)->text(), QStringLiteral("1.234,50"));
        EXPECT_EQ(w.G_Lancamentos->item(1, 0)->text(), QStringLiteral("501"));
        w.G_Lancamentos->selectRow(1);
        EXPECT_EQ(w.E_Data->text(), QStringLiteral("15/11/2026"));
        w.E_Data->setText(QStringLiteral("02/01/2026"));
        w.B_Gravar->click();
        const QByteArray dir = qgetenv("NUBRA_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/janela-alterar-data.png")));
        }
    });
    EXPECT_EQ(dataDe(501), QStringLiteral("02/01/2026"));
    EXPECT_EQ(dataDe(500), QStringLiteral("30/11/2026"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LancamentosWindow, AClosedPeriodIsRefusedAndListedWithoutTheErrorWindow)
{
    QString listed;
    withWindow([&](shell::TF_AlteraDataLancamento& w) {
        w.G_Lancamentos->selectRow(0);
        w.E_Data->setText(QStringLiteral("31/12/2025"));
        ModalDriver inconsistencyWindow([&](QWidget* modal) {
            listed = modal->windowTitle();
            modal->close();
        });
        w.B_Gravar->click();
        QCoreApplication::processEvents();
    });
    EXPECT_EQ(listed, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_EQ(dataDe(500), QStringLiteral("30/11/2026"));
    EXPECT_EQ(inconsistencias(), 0); // recorded, listed, then discarded again
    EXPECT_TRUE(shell::F_Erro->sMensagemTecnica.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LancamentosWindow, AnInvalidDateIsToldAndNothingChanges)
{
    withWindow([&](shell::TF_AlteraDataLancamento& w) {
        w.G_Lancamentos->selectRow(0);
        w.E_Data->setText(QStringLiteral("31/02/2026"));
        w.B_Gravar->click();
        EXPECT_TRUE(w.E_Data->hasFocus() || QApplication::focusWidget() == nullptr);
    });
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Data inválida."));
    EXPECT_EQ(dataDe(500), QStringLiteral("30/11/2026"));
}

} // namespace
} // namespace nubra::test
