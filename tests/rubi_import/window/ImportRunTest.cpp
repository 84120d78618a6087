// "&Processar": every way a run ends, as the user sees it, and the ledger.

#include "WindowFixture.h"

#include <QFile>
#include <QMessageBox>
#include <QPainter>
#include <QTemporaryDir>

namespace nubra::test {
namespace {

const QString kFalha = QStringLiteral("Falha na importação, verifique e tente novamente!");
const QString kSucesso = QStringLiteral("Processo concluído com êxito!");

// The window's state at the moment a message box is up.
struct Moment {
    ShownMessage message;
    QWidget* focus;
    int progressMaximum;
    QString status; // the status line under the box
};

class ImportRun : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        idleGauge = window->Gauge1->grab().toImage();
        messages.onShow = [this](const ShownMessage& m) {
            moments.push_back({m, window->focusWidget(), window->Gauge1->maximum(), window->lbInformation->text()});
        };
        // Every status shown is painted at once; record them as painted.
        statusWatcher = std::make_unique<StatusWatcher>(statuses);
        window->lbInformation->installEventFilter(statusWatcher.get());
    }
    void press() { QTest::mouseClick(window->b_processar, Qt::LeftButton); }
    QString writeFile(const QByteArray& content)
    {
        const QString path = files.filePath(QStringLiteral("rubi.txt"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    void expectEndState()
    {
        EXPECT_EQ(window->lbInformation->text(), QString());
        EXPECT_EQ(window->Gauge1->value(), 0);
        EXPECT_EQ(window->EdArquivo->selectedText(), window->EdArquivo->text());
        // Idle: the gauge drawn empty, as before the run, not busy (moving).
        EXPECT_EQ(window->Gauge1->grab().toImage(), idleGauge) << "the gauge is busy";
    }

    struct StatusWatcher : QObject {
        explicit StatusWatcher(QStringList& out) : out_(out) { }
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) {
                const QString text = static_cast<QLabel*>(o)->text();
                if (out_.isEmpty() || out_.back() != text) out_ << text;
            }
            return false;
        }
        QStringList& out_;
    };

    QTemporaryDir files;
    QImage idleGauge;
    std::vector<Moment> moments;
    QStringList statuses;
    std::unique_ptr<StatusWatcher> statusWatcher;
};

TEST_F(ImportRun, InputChecksPutTheFocusOnTheOffendingControl)
{
    const QString existing = writeFile("x");
    const struct {
        const char* what;
        bool company;
        QString file;
        QString message;
        bool focusOnCompany;
    } cases[] = {
        {"no company", false, existing, QStringLiteral("Empresa não Informada!"), true},
        {"blank file name", true, QStringLiteral("   "), QStringLiteral("Informe o arquivo a ser importado!"), false},
        {"no such file", true, files.filePath(QStringLiteral("nao-existe.txt")), QStringLiteral("Arquivo Inexistente !"), false},
        // Passes the blank check but is looked up as typed, blanks included.
        {"blanks around the name", true, QStringLiteral(" ") + existing + QStringLiteral(" "), QStringLiteral("Arquivo Inexistente !"),
         false},
        // Refused unopened: a copy would release the window's locks on it.
        {"the ledger in use", true, ledger.path(),
         QStringLiteral("O arquivo escolhido é o banco do razão em uso; escolha o arquivo exportado pelo RUBI."), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moments.clear();
        window->DBLookupComboBox1->setKeyValue(c.company ? data::Value::integer(1) : data::Value());
        window->EdArquivo->setText(c.file);
        press();
        ASSERT_EQ(moments.size(), 1u);
        EXPECT_EQ(moments[0].message.text, c.message);
        EXPECT_EQ(moments[0].message.icon, toolkit::MessageIcon::Error);
        EXPECT_EQ(window->focusWidget(),
                  c.focusOnCompany ? static_cast<QWidget*>(window->DBLookupComboBox1) : static_cast<QWidget*>(window->EdArquivo));
    }
    EXPECT_TRUE(previewed.empty());
}

TEST_F(ImportRun, FilesThatEndTheRunBeforeValidation)
{
    const struct {
        const char* what;
        QByteArray content;
        QString message;
    } cases[] = {
        {"no lines", "", QStringLiteral("O arquivo importado não possui dados, Verifique!")},
        {"a short line", QByteArray(96, '0') + "\r\n" + QByteArray(95, '0') + "\r\n",
         QStringLiteral("Problema encontrado na estrutura do arquivo - tamanho da linha diferente de 96 caracteres, "
                        "Verifique!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        moments.clear();
        window->EdArquivo->setText(writeFile(c.content));
        press();
        ASSERT_EQ(moments.size(), 1u);
        EXPECT_EQ(moments[0].message.text, c.message);
        EXPECT_EQ(moments[0].message.icon, toolkit::MessageIcon::Warning);
        expectEndState();
    }
    EXPECT_TRUE(previewed.empty());
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
}

TEST_F(ImportRun, InconsistenciesAreReportedAndNothingIsWritten)
{
    QTest::mouseClick(window->chkFilialTxt, Qt::LeftButton);
    window->EdArquivo->setText(QStringLiteral(NUBRA_EXAMPLES "/rubi-com-inconsistencias.txt"));
    press();
    ASSERT_EQ(previewed.size(), 1u);
    EXPECT_EQ(previewed[0].size(), 16u);
    EXPECT_EQ(previewed[0].front().linha, 2);
    EXPECT_EQ(previewed[0].front().campo, QStringLiteral("Código Histórico"));
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].message.text, kFalha);
    EXPECT_EQ(moments[0].message.icon, toolkit::MessageIcon::Warning);
    EXPECT_EQ(moments[0].status, QString()) << "a finished step under the closing box";
    EXPECT_EQ(window->mensagem(), kFalha);
    expectEndState();
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 0);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 0);
}

TEST_F(ImportRun, ACleanFileIsWrittenWithProgressAndStatusShown)
{
    window->EdArquivo->setText(QStringLiteral(NUBRA_EXAMPLES "/rubi-folha-novembro-2026.txt"));
    window->DBLookupComboBox1->setFocus(); // left on pressing: the head office is chosen
    press();
    EXPECT_TRUE(previewed.empty());
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].message.text, kSucesso);
    EXPECT_EQ(moments[0].message.icon, toolkit::MessageIcon::Warning);
    EXPECT_EQ(moments[0].progressMaximum, 66);
    EXPECT_EQ(moments[0].status, QString()) << "a finished step under the closing box";
    EXPECT_GE(statuses.size(), 2) << statuses.join(u'|').toStdString(); // stages shown while it ran
    expectEndState();
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 1);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 132);

    // One entry per line with the option, from a fresh run.
    moments.clear();
    QTest::mouseClick(window->chk_lancamento, Qt::LeftButton);
    press();
    ASSERT_EQ(moments.size(), 1u);
    EXPECT_EQ(moments[0].message.text, kSucesso);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.lancamento_contabil")), 1 + 66);
    EXPECT_EQ(count(QStringLiteral("nubra_fis.item_lancamento_contabil")), 2 * 132);
}

TEST_F(ImportRun, PressingProcessWhileTheCompanyLookupHasTheFocusSelectsTheHeadOffice)
{
    choose(window->DBLookupComboBox1, QStringLiteral("1-Nubra Comércio de Alimentos Ltda"));
    choose(window->DBLookupComboBox2, QStringLiteral("( 03) Nubra Comércio de Alimentos Ltda - Santos"));
    window->EdArquivo->setText(writeFile(""));
    window->DBLookupComboBox1->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->DBLookupComboBox1);
    QString branchDuringRun;
    messages.onShow = [&](const ShownMessage&) { branchDuringRun = window->DBLookupComboBox2->currentText(); };
    press();
    EXPECT_EQ(branchDuringRun, QStringLiteral("< Matriz >"));
    EXPECT_EQ(window->Q_Filial.fieldByName(QStringLiteral("CODIGO_FILIAL")).asInteger(), 1);
}

} // namespace
} // namespace nubra::test

namespace nubra::test {
namespace {

TEST_F(WindowFixture, AltPProcessesAndAltSCloses)
{
    std::vector<QString> shown;
    messages.onShow = [&](const ShownMessage& m) { shown.push_back(m.text); };
    EXPECT_EQ(window->b_processar->shortcut(), QKeySequence(QStringLiteral("Alt+P")));
    window->EdArquivo->clear();
    window->EdArquivo->setFocus();
    QTest::keyClick(window.get(), Qt::Key_P, Qt::AltModifier);
    // A mnemonic presses the button visibly: the click comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.empty(); }, 5000));
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("Informe o arquivo a ser importado!")});
    QTest::keyClick(window.get(), Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
}

} // namespace
} // namespace nubra::test

namespace nubra::test {
namespace {

// A finished run as the user sees it, with the toolkit's own message box;
// NUBRA_SCREENSHOT_DIR keeps the picture (docs/).
TEST_F(WindowFixture, AFinishedRunShowsItsClosingMessageOverTheWindow)
{
    auto recording = toolkit::setMessagePresenter(nullptr); // Qt's message box for this run
    window->EdArquivo->setText(QStringLiteral(NUBRA_EXAMPLES "/rubi-folha-novembro-2026.txt"));
    QString shownText;
    QImage picture;
    {
        ModalDriver driver([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            shownText = box->text();
            picture = window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage boxImage = box->grab().toImage();
            QPainter painter(&picture);
            painter.drawImage((picture.width() - boxImage.width()) / 2, (picture.height() - boxImage.height()) / 2, boxImage);
            box->accept();
        });
        QTest::mouseClick(window->b_processar, Qt::LeftButton);
        EXPECT_TRUE(driver.acted());
    }
    toolkit::setMessagePresenter(std::move(recording));
    EXPECT_EQ(shownText, QStringLiteral("Processo concluído com êxito!"));
    ASSERT_FALSE(picture.isNull());
    const QByteArray dir = qgetenv("NUBRA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(dir) + QStringLiteral("/importacao-concluida.png")));
    }
}

} // namespace
} // namespace nubra::test
