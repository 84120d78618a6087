// "Cadastros → Empresas, filiais, contas e históricos..." on every backend,
// over a ledger loaded from the example spreadsheets: each kind listed; a row
// added through its form; a wrong row kept in the form with the import's own
// message and nothing written; a row changed with its key fixed; a company
// deactivated.

#include "host/MasterDataWindow.h"
#include "host/HostWindow.h"
#include "platform/server/LedgerServer.h"
#include "support/TestLedger.h"
#include "support/WidgetTestSupport.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace nubra::test {
namespace {

class MasterDataWindowTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        server::install();
        ledger = std::make_unique<TestLedger>(GetParam(), false);
        if (!ledger->available()) return;
        auto db = ledger->database(QStringLiteral("CadastrosJanela"));
        for (const char* kind : {"empresas", "filiais", "contas", "historicos"}) {
            QFile f(QStringLiteral(NUBRA_EXAMPLES "/cadastro-%1.csv").arg(QString::fromLatin1(kind)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ASSERT_TRUE(
                masterdata::importSpreadsheet(*db, *masterdata::kindFromName(QString::fromLatin1(kind)), f.readAll(), false).written);
        }
        db->close();
    }
    std::unique_ptr<TestLedger> ledger;
};

TEST_P(MasterDataWindowTest, ListsAddsChangesAndDeactivatesThroughTheImportsChecks)
{
    if (!ledger->available()) return;
    RecordedMessages messages;
    host::MasterDataWindow w(ledger->params());
    EXPECT_EQ(w.kind(), masterdata::Kind::Empresas);
    EXPECT_EQ(w.G_Linhas->rowCount(), 3);
    EXPECT_EQ(w.G_Linhas->item(0, 1)->text(), QStringLiteral("Padaria Pão Dourado Ltda"));
    w.showKind(masterdata::Kind::Contas);
    EXPECT_EQ(w.G_Linhas->rowCount(), 22);
    EXPECT_FALSE(w.B_Desativar->isVisible() && w.isVisible());

    // A branch of a company that does not exist: the form stays with the message.
    w.showKind(masterdata::Kind::Filiais);
    const QByteArray before = ledger->checksum();
    {
        QString problems;
        ModalDriver driver([&](QWidget* form) {
            const std::map<QString, QString> values = {{"empresa", "9"}, {"filial", "4"}, {"empresa_da_filial", "101"}};
            for (auto* edit : form->findChildren<QLineEdit*>())
                if (const auto it = values.find(edit->objectName()); it != values.end()) edit->setText(it->second);
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            EXPECT_TRUE(form->isVisible()) << "the form closed on a wrong row";
            problems = form->findChild<QLabel*>(QStringLiteral("L_Problemas"))->text();
            qobject_cast<QDialog*>(form)->reject();
        });
        w.B_Incluir->click();
        EXPECT_TRUE(driver.acted());
        EXPECT_TRUE(problems.contains(QStringLiteral("empresa: a empresa 9 não está cadastrada"))) << problems.toStdString();
    }
    EXPECT_EQ(ledger->checksum(), before);

    // A new history code through the form.
    w.showKind(masterdata::Kind::Historicos);
    {
        ModalDriver driver([&](QWidget* form) {
            form->findChild<QLineEdit*>(QStringLiteral("codigo"))->setText(QStringLiteral("120"));
            form->findChild<QLineEdit*>(QStringLiteral("descricao"))->setText(QStringLiteral("Abono pecuniário"));
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        w.B_Incluir->click();
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(w.G_Linhas->rowCount(), 11);
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.historico")), 11);

    // Changed: the key is fixed, the description goes in.
    w.G_Linhas->selectRow(0);
    bool keyEnabled = true;
    {
        ModalDriver driver([&](QWidget* form) {
            keyEnabled = form->findChild<QLineEdit*>(QStringLiteral("codigo"))->isEnabled();
            form->findChild<QLineEdit*>(QStringLiteral("descricao"))->setText(QStringLiteral("Folha do mês"));
            form->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        w.B_Alterar->click();
        EXPECT_TRUE(driver.acted());
    }
    EXPECT_FALSE(keyEnabled);
    EXPECT_EQ(ledger->scalar(QStringLiteral("SELECT descricao FROM nubra_fis.historico WHERE codigo_historico = 101")).toText(),
              QStringLiteral("Folha do mês"));
    EXPECT_EQ(ledger->count(QStringLiteral("nubra_fis.historico")), 11);

    // A shop closed down.
    w.showKind(masterdata::Kind::Empresas);
    w.G_Linhas->selectRow(1); // 101
    w.B_Desativar->click();
    EXPECT_EQ(ledger->scalar(QStringLiteral("SELECT ativo FROM nubra_fis.empresa WHERE codigo_empresa = 101")).toInteger(), 0);
    EXPECT_EQ(w.G_Linhas->item(1, 4)->text(), QStringLiteral("N"));
    EXPECT_TRUE(messages.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, MasterDataWindowTest, ::testing::ValuesIn(kBackends), backendParamName);

} // namespace
} // namespace nubra::test
