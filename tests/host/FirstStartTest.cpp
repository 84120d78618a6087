// The desktop host's first start, driven as a user does: Enter takes the
// default way (an empty ledger, then the spreadsheets picked in the file
// dialog), and the ledger it ends with offers the imported company to the
// import, which takes the example payroll; the demonstration way and Cancel
// beside it. A wrong spreadsheet among the picked ones is told and stops
// the ones after it.

#include "host/FirstStart.h"
#include "host/HostWindow.h"
#include "host/SpreadsheetImport.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/server/LedgerServer.h"
#include "rubi_import/core/Escolhas.h"
#include "support/FileDialogInput.h"
#include "support/WidgetTestSupport.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace nubra::test {
namespace {

enum class Answer { Enter, Demonstracao, Escape };

struct Way {
    const char* name;
    Answer answer;
    QString files; // typed into the file dialog ("" : the dialog is cancelled)
    bool created;
    QList<qint64> offered; // the companies the import window offers
    const char* message;   // the start of the message shown after the spreadsheets, or null
};

void PrintTo(const Way& w, std::ostream* os) { *os << w.name; }

class FirstStart : public ::testing::TestWithParam<Way> { };

TEST_P(FirstStart, EndsAsTheUserAnswered)
{
    const Way& way = GetParam();
    server::install(); // as the host does before anything opens
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("nubra/razao.db"));
    RecordedMessages messages;
    std::optional<ModalDriver> fileDialog;
    bool asked = false;
    ModalDriver question([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        asked = true;
        EXPECT_TRUE(box->text().contains(QStringLiteral("Primeiro início")));
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("Banco &vazio e importar planilhas..."));
        fileDialog.emplace([&](QWidget* d) {
            auto* dialog = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(dialog, nullptr);
            if (way.files.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->setDirectory(QStringLiteral(NUBRA_EXAMPLES));
            typeFileName(dialog, way.files);
            static_cast<QDialog*>(dialog)->accept(); // as its Open button does
        });
        switch (way.answer) {
        case Answer::Enter: QTest::keyClick(box, Qt::Key_Return); break;
        case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
        case Answer::Demonstracao:
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Com dados de &demonstração")) b->click();
            break;
        }
    });
    const std::optional<QString> made = host::createFirstLedger(path, true);
    EXPECT_TRUE(asked);
    EXPECT_EQ(made.has_value(), way.created);
    EXPECT_EQ(QFile::exists(path), way.created);
    if (way.message) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_TRUE(messages.shown[0].text.startsWith(QString::fromUtf8(way.message))) << messages.shown[0].text.toStdString();
    } else {
        EXPECT_TRUE(messages.shown.empty());
    }
    if (!way.created) return;

    {
        data::Database db(QStringLiteral("PrimeiroInicio"));
        db.setParams({QStringLiteral("SERVER NAME=") + path});
        db.open();
        EXPECT_EQ(rubi::empresasOferecidas(QStringLiteral("PrimeiroInicio")), way.offered);
    }
    if (way.answer != Answer::Enter || way.offered.isEmpty()) return;
    // The payroll goes into the ledger the first start made.
    QProcess p;
    p.start(QStringLiteral(NUBRA_BINARY),
            {QStringLiteral("importar-rubi"), QStringLiteral(NUBRA_EXAMPLES "/rubi-folha-novembro-2026.txt"), QStringLiteral("--banco"),
             path, QStringLiteral("--empresa"), QStringLiteral("1"), QStringLiteral("--filial-do-arquivo")});
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

const QString kAll =
    QStringLiteral("\"cadastro-contas.csv\" \"cadastro-historicos.csv\" \"cadastro-filiais.csv\" \"cadastro-empresas.csv\" "
                   "\"cadastro-fechamentos.csv\"");

INSTANTIATE_TEST_SUITE_P(Casos, FirstStart,
                         ::testing::Values(Way{"PadraoComAsPlanilhas", Answer::Enter, kAll, true, {1}, "Planilhas importadas."},
                                           Way{"PadraoSemEscolherPlanilhas", Answer::Enter, QString(), true, {}, nullptr},
                                           // The chart before its company: refused, nothing written.
                                           Way{"ContasSemAsEmpresas",
                                               Answer::Enter,
                                               QStringLiteral("\"cadastro-contas.csv\" \"cadastro-historicos.csv\""),
                                               true,
                                               {},
                                               "Nem todas as planilhas foram importadas."},
                                           // Every file of the folder: the RUBI files are left out, the spreadsheets go in.
                                           Way{"ComOutrosArquivosDaPasta",
                                               Answer::Enter,
                                               kAll + QStringLiteral(" \"rubi-folha-novembro-2026.txt\" \"rubi-com-inconsistencias.txt\""),
                                               true,
                                               {1},
                                               "Planilhas importadas; os arquivos que não são planilhas de cadastro ficaram de fora."},
                                           Way{"Demonstracao", Answer::Demonstracao, QString(), true, {1, 2, 3}, nullptr},
                                           Way{"Cancelar", Answer::Escape, QString(), false, {}, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// The main window over a ledger that does not hold the session's company
// says to load the spreadsheets, and its button does; once the company is
// there, the RUBI file is the next step.
TEST(FirstStartWindow, AnEmptyLedgerSaysWhatToDoNext)
{
    host::HostSummary summary{1, QString(), {}};
    host::HostWindow main(QStringLiteral("/tmp/razao.db"), [](bool) {});
    int imports = 0;
    main.setImportSpreadsheets([&] {
        ++imports;
        summary.nomeEmpresa = QStringLiteral("Padaria Pão Dourado Ltda");
    });
    main.setSummary([&] { return summary; });
    main.show();
    EXPECT_EQ(main.L_Empresa->text(), QStringLiteral("Empresa 1 (não cadastrada)"));
    EXPECT_TRUE(main.L_SemLotes->text().contains(QStringLiteral("Cadastros → Importar planilha...")));
    EXPECT_FALSE(main.L_SemLotes->text().contains(QStringLiteral("Importar arquivo RUBI...")));
    ASSERT_TRUE(main.B_Planilhas->isVisible());
    ASSERT_TRUE(main.B_Planilhas->isEnabled());
    main.B_Planilhas->click();
    EXPECT_EQ(imports, 1);
    // The window read the ledger again after the import.
    EXPECT_EQ(main.L_Empresa->text(), QStringLiteral("Empresa 1 - Padaria Pão Dourado Ltda"));
    EXPECT_TRUE(main.L_SemLotes->text().contains(QStringLiteral("Importar arquivo RUBI...")));
    EXPECT_FALSE(main.B_Planilhas->isVisible());
    EXPECT_TRUE(main.importarPlanilha->isEnabled()); // the menu keeps the entry
}

} // namespace
} // namespace nubra::test

namespace nubra::test {
namespace {

// What the spreadsheet import tells: each file's kind and counts, a wrong
// file's problems with their lines (the same problem on consecutive lines
// once, as a range), the files after it left alone, a file of no kind.
TEST(SpreadsheetOutcomes, TellEachFileAndItsProblems)
{
    host::SheetOutcome good{QStringLiteral("/x/cadastro-empresas.csv"), masterdata::Kind::Empresas, {}, {}};
    good.summary.written = true;
    good.summary.inserted = 3;
    good.summary.unchanged = 1;
    host::SheetOutcome wrong{QStringLiteral("/x/contas.csv"), masterdata::Kind::Contas, {}, {}};
    for (int line = 2; line <= 23; ++line)
        wrong.summary.problems.push_back({line, QStringLiteral("empresa"), QStringLiteral("a empresa 7 não está cadastrada")});
    wrong.summary.problems.push_back({23, QStringLiteral("conta"), QStringLiteral("veio \"x\"")});
    wrong.summary.problems.push_back({25, QString(), QStringLiteral("a linha tem 9 campos")});
    host::SheetOutcome after{QStringLiteral("/x/historicos.csv"),
                             masterdata::Kind::Historicos,
                             {},
                             QStringLiteral("não importada: corrija antes a planilha acima")};
    host::SheetOutcome unknown{QStringLiteral("/x/folha.txt"), std::nullopt, {}, {}};
    const QString text = host::describeOutcomes({good, wrong, after});
    EXPECT_EQ(text,
              QStringLiteral("cadastro-empresas.csv (empresas): 3 nova(s), 0 alterada(s), 1 sem alteração.\n\n"
                             "contas.csv (plano de contas): nada foi gravado; 24 problema(s):\n"
                             "  linhas 2 a 23, empresa: a empresa 7 não está cadastrada\n"
                             "  linha 23, conta: veio \"x\"\n"
                             "  linha 25: a linha tem 9 campos\n\n"
                             "historicos.csv: não importada: corrija antes a planilha acima"));
    EXPECT_TRUE(host::describeOutcomes({unknown}).startsWith(QStringLiteral("folha.txt: deixado de fora: o cabeçalho (primeira linha)")));
}

} // namespace
} // namespace nubra::test
