// The error window as the library's application-wide handler: errors raised
// by the real server, thrown from a button's handler through the one guard.

#include "ShellFixture.h"

#include "platform/data/Errors.h"
#include "platform/toolkit/Desktop.h"
#include "platform/toolkit/Guard.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace nubra::test {
namespace {

using shell::F_Erro;

const QString kExibida = QStringLiteral("****** Mensagem Exibida ******");
const QString kTecnica = QStringLiteral("****** Mensagem Técnica ******");

class ErrorWindow : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        shell::DBSync(host->handle());
        QObject::connect(&button, &QPushButton::clicked, toolkit::guard([this] { failing(); }));
    }

    // Clicks the button whose handler fails, and runs onShow on the error
    // window if it comes up; returns whether it did.
    bool click(std::function<void(shell::TF_Erro&)> onShow)
    {
        ModalDriver driver([&](QWidget* modal) {
            EXPECT_EQ(modal, F_Erro.data());
            onShow(*F_Erro);
            if (modal->isVisible()) F_Erro->SpeedButton1Click();
        });
        button.click();
        return driver.acted();
    }
    // A statement of a window of the library, on Data_Base, that the server refuses.
    static void libraryStatement(const QString& sql)
    {
        data::Query q(QStringLiteral("Data_Base"));
        q.setSql(sql);
        q.execSQL();
    }
    void enter(shell::TF_Erro& w, Qt::Key key)
    {
        QTest::keyClick(w.windowHandle(), key);
        QCoreApplication::processEvents();
    }

    QPushButton button;
    std::function<void()> failing;
};

TEST_F(ErrorWindow, ShowsTheServersPortugueseTextWithCrLfAndCopiesBothTexts)
{
    // Company 1 exists: a duplicate key names a constraint, whose cause the
    // translation adds on a second line.
    failing = [] { libraryStatement(QStringLiteral("INSERT INTO nubra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Outra')")); };
    QString raw, memo, clip;
    const bool shown = click([&](shell::TF_Erro& w) {
        raw = w.sMensagemTecnica;
        memo = w.memoText();
        EXPECT_TRUE(w.isModal());
        // The window's own focus child: the application's focus object stays
        // empty until the offscreen window is activated, which can come late
        // on a loaded machine.
        EXPECT_EQ(w.focusWidget(), w.Memo1);
        w.Copiarinformaestcnicas1->trigger();
        clip = toolkit::clipboardText();
    });
    ASSERT_TRUE(shown);
    EXPECT_TRUE(raw.startsWith(QLatin1String("ORA-00001"))) << raw.toStdString();
    const QStringList lines = memo.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 2) << memo.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Registro duplicado: já existe um registro com esta chave."));
    EXPECT_FALSE(memo.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    EXPECT_EQ(clip, kExibida + "\r\n" + memo + "\r\n\r\n" + kTecnica + "\r\n" + raw + "\r\n");
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ErrorWindow, NullTranslationShowsAnEmptyTextAndCopiesTheEdgeCase)
{
    // An empty raw message is bound as null; the server's translation of null is null.
    failing = [] { throw std::runtime_error(""); };
    QString memo, clip;
    ASSERT_TRUE(click([&](shell::TF_Erro& w) {
        memo = w.Memo1->toPlainText();
        w.Copiarinformaestcnicas1Click();
        clip = toolkit::clipboardText();
    }));
    EXPECT_EQ(memo, QString());
    EXPECT_EQ(clip.toUtf8(),
              QByteArray("****** Mensagem Exibida ******\r\n"
                         "\r\n"
                         "\r\n"
                         "****** Mensagem T\xc3\xa9"
                         "cnica ******\r\n"
                         "\r\n"));
}

TEST_F(ErrorWindow, ApplicationErrorShowsItsOwnTextAndTheRawOneIsKept)
{
    failing = [] { throw data::DatabaseError(QStringLiteral("ORA-20001: Conta contábil bloqueada.\nORA-06512: at line 1")); };
    QString memo, tech;
    ASSERT_TRUE(click([&](shell::TF_Erro& w) {
        memo = w.memoText();
        tech = w.sMensagemTecnica;
    }));
    EXPECT_EQ(memo, QStringLiteral("Conta contábil bloqueada."));
    EXPECT_EQ(tech, QStringLiteral("ORA-20001: Conta contábil bloqueada.\nORA-06512: at line 1"));
}

struct CloseCase {
    const char* name;
    Qt::Key key;
    bool closes;
};

// Printed by its name in the test log, not as raw bytes.
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ErrorWindowKeys : public ErrorWindow, public ::testing::WithParamInterface<CloseCase> { };

TEST_P(ErrorWindowKeys, OnlyEnterCloses)
{
    failing = [] { libraryStatement(QStringLiteral("select * from nubra_fis.nao_existe")); };
    bool visibleAfter = false;
    ASSERT_TRUE(click([&](shell::TF_Erro& w) {
        // Keys go to the active window's focus: wait until the window is
        // active, or the key lands elsewhere when the machine is busy.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Memo1->setFocus();
        enter(w, GetParam().key);
        visibleAfter = w.isVisible();
    }));
    EXPECT_EQ(visibleAfter, !GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(Keys, ErrorWindowKeys,
                         ::testing::Values(CloseCase{"Return", Qt::Key_Return, true}, CloseCase{"KeypadEnter", Qt::Key_Enter, true},
                                           CloseCase{"Escape", Qt::Key_Escape, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MenuKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
void PrintTo(const MenuKey& k, std::ostream* os) { *os << k.name; }

class ErrorWindowMenuKeys : public ErrorWindow, public ::testing::WithParamInterface<MenuKey> { };

// The memo's menu opens from the keyboard too, and only once.
TEST_P(ErrorWindowMenuKeys, OpenTheMenu)
{
    failing = [] { libraryStatement(QStringLiteral("select * from nubra_fis.nao_existe")); };
    int shown = 0;
    ASSERT_TRUE(click([&](shell::TF_Erro& w) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Memo1->setFocus();
        QObject::connect(w.PopupMenu1, &QMenu::aboutToShow, &w, [&] {
            ++shown;
            QTimer::singleShot(0, w.PopupMenu1, [&w] { w.PopupMenu1->close(); });
        });
        QTest::keyClick(w.windowHandle(), GetParam().key, GetParam().modifiers);
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isVisible());
        w.PopupMenu1->disconnect(&w);
    }));
    EXPECT_EQ(shown, 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, ErrorWindowMenuKeys,
                         ::testing::Values(MenuKey{"Menu", Qt::Key_Menu, Qt::NoModifier},
                                           MenuKey{"ShiftF10", Qt::Key_F10, Qt::ShiftModifier}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ErrorWindow, TheMenusFecharAndOkClose)
{
    failing = [] { libraryStatement(QStringLiteral("select * from nubra_fis.nao_existe")); };
    bool afterFechar = true, afterOk = true;
    ASSERT_TRUE(click([&](shell::TF_Erro& w) {
        ASSERT_EQ(w.PopupMenu1->actions().size(), 2);
        EXPECT_EQ(w.PopupMenu1->actions()[0]->text(), QStringLiteral("Copiar informações técnicas"));
        EXPECT_EQ(w.PopupMenu1->actions()[1]->text(), QStringLiteral("Fechar"));
        // The menu writes the key as every other menu does, and both keys close.
        EXPECT_EQ(w.Fechar1->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Enter"));
        EXPECT_EQ(w.Fechar1->shortcuts().size(), 2);
        w.Fechar1->trigger();
        afterFechar = w.isVisible();
    }));
    EXPECT_FALSE(afterFechar);
    ASSERT_TRUE(click([&](shell::TF_Erro& w) {
        w.SpeedButton1->click();
        afterOk = w.isVisible();
    }));
    EXPECT_FALSE(afterOk);
}

TEST_F(ErrorWindow, FailingTranslationShowsNoWindowButKeepsTheNewTechnicalMessage)
{
    failing = [] { throw std::runtime_error("Primeira falha"); };
    ASSERT_TRUE(click([](shell::TF_Erro&) {}));
    // Without the host's handle the library's connection cannot reach the server.
    database1().setHandle(nullptr);
    failing = [] { throw std::runtime_error("Segunda falha"); };
    EXPECT_FALSE(click([](shell::TF_Erro&) {}));
    database1().setHandle(host->handle());
    EXPECT_EQ(F_Erro->sMensagemTecnica, QStringLiteral("Segunda falha"));
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), QStringLiteral("Primeira falha"));
    // The handler's failure goes on to the toolkit's default display.
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Segunda falha"));
}

// A library failure the driver has put in the server's words: the window
// shows the Portuguese text, the technical message keeps the library's.
// With the server reachable the ledger translates it (also a ledger that
// lacks the text); with the connection gone the same catalogue answers here.
TEST_F(ErrorWindow, LibraryFailuresShowPortugueseAndKeepTheOriginal)
{
    const struct {
        const char* name;
        const char* raw;
        bool serverReachable;
        bool textRemovedFromLedger;
        const char* shown;
    } cases[] = {
        {"damaged file", "ORA-01578: data block corrupted (database disk image is malformed)", true, false,
         "O arquivo do banco de dados está danificado e não pode ser lido. Restaure a última cópia de segurança e não grave mais nada "
         "neste arquivo."},
        {"disk full, ledger without the text", "ORA-01653: unable to extend table (database or disk is full)", true, true,
         "Não há espaço para gravar no banco de dados: o disco está cheio. Libere espaço e tente novamente; a operação em andamento "
         "não foi gravada."},
        {"connection lost",
         "ORA-03114: not connected to ORACLE (server closed the connection unexpectedly\n\tThis probably means the "
         "server terminated abnormally)",
         false, false,
         "A conexão com o servidor do banco de dados foi perdida; nada do que estava em andamento foi gravado. Verifique o servidor e "
         "tente novamente."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString raw = QString::fromUtf8(c.raw);
        if (c.textRemovedFromLedger) hostSql(QStringLiteral("DELETE FROM nubra.mensagem_erro WHERE codigo = '%1'").arg(raw.left(9)));
        if (!c.serverReachable) database1().setHandle(nullptr);
        failing = [&] { throw data::DatabaseError(raw, raw.mid(4, 5).toInt()); };
        QString memo, tech, clip;
        const bool shown = click([&](shell::TF_Erro& w) {
            memo = w.memoText();
            tech = w.sMensagemTecnica;
            w.Copiarinformaestcnicas1Click();
            clip = toolkit::clipboardText();
        });
        database1().setHandle(host->handle());
        ASSERT_TRUE(shown);
        EXPECT_EQ(memo, QString::fromUtf8(c.shown));
        EXPECT_EQ(tech, raw);
        EXPECT_EQ(clip, kExibida + "\r\n" + memo + "\r\n\r\n" + kTecnica + "\r\n" + raw + "\r\n");
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(ErrorWindow, CopyingCopiesTheLatestError)
{
    failing = [] { throw std::runtime_error("Primeira falha"); };
    ASSERT_TRUE(click([](shell::TF_Erro&) {}));
    failing = [] { throw std::runtime_error("Segunda falha"); };
    ASSERT_TRUE(click([](shell::TF_Erro&) {}));
    F_Erro->Copiarinformaestcnicas1Click();
    EXPECT_EQ(toolkit::clipboardText(), kExibida + "\r\nSegunda falha\r\n\r\n" + kTecnica + "\r\nSegunda falha\r\n");
}

TEST_F(ErrorWindow, SilentAbortNeverReachesIt)
{
    failing = [] { throw toolkit::SilentAbort(); };
    EXPECT_FALSE(click([](shell::TF_Erro&) {}));
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
}

// The accounting check's refusal (a real one: an entry moved into the
// closed period of company 1) is diverted; the same word in lower case is not.
TEST_F(ErrorWindow, CtbOnlineIsDivertedCaseSensitively)
{
    hostSql(QStringLiteral(
        "INSERT INTO nubra_fis.lancamento_contabil (id_lancamento_contabil, id_historico, codigo_empresa, data, documento, valor) "
        "VALUES (900, 1, 1, '2026-02-10 00:00:00', 'Folha 01/2026', 10)"));
    failing = [] {
        libraryStatement(
            QStringLiteral("UPDATE nubra_fis.lancamento_contabil SET data = '2025-11-30 00:00:00' WHERE id_lancamento_contabil = 900"));
    };
    // The accounting inconsistency window lists the finding; the error window stays hidden.
    QString listed;
    {
        ModalDriver driver([&](QWidget* modal) {
            listed = modal->windowTitle();
            modal->close();
        });
        button.click();
    }
    EXPECT_EQ(listed, QStringLiteral("Inconsistências Contábeis"));
    EXPECT_TRUE(F_Erro->sMensagemTecnica.isEmpty());
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(hostCount(QStringLiteral("nubra_fis.inconsistencia_contabilizacao")), 0);

    failing = [] { throw std::runtime_error("Falha ctb_online no meio"); };
    QString memo;
    EXPECT_TRUE(click([&](shell::TF_Erro& w) { memo = w.memoText(); }));
    EXPECT_EQ(memo, QStringLiteral("Falha ctb_online no meio"));
}

// The picture of docs/: a translated server message, as the user sees it.
// NUBRA_SCREENSHOT_DIR keeps it (scripts/update-screenshots.sh).
TEST_F(ErrorWindow, PictureOfATranslatedServerMessage)
{
    failing = [] { libraryStatement(QStringLiteral("INSERT INTO nubra_fis.empresa (codigo_empresa, razao_social) VALUES (1, 'Outra')")); };
    QImage picture;
    ASSERT_TRUE(click([&](shell::TF_Erro& w) { picture = w.grab().toImage(); }));
    ASSERT_EQ(picture.size(), QSize(479, 208));
    // The icon's red and the memo's navy text are there.
    const QColor icon = picture.pixelColor(164 + 24, 14 + 5);
    EXPECT_GT(icon.red(), 150);
    EXPECT_LT(icon.green(), 140);
    bool navyText = false;
    for (int y = 71; y < 161 && !navyText; ++y)
        for (int x = 159; x < 464 && !navyText; ++x) {
            const QColor c = picture.pixelColor(x, y);
            navyText = c.blue() > 80 && c.red() < 60 && c.green() < 60;
        }
    EXPECT_TRUE(navyText);
    const QByteArray dir = qgetenv("NUBRA_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(dir) + QStringLiteral("/janela-erro.png")));
    }
}

TEST(ErrorWindowLifecycle, CreatedHiddenAtLoadInstalledByDBSyncReleasedByLibExit)
{
    RecordedMessages messages;
    EXPECT_TRUE(F_Erro.isNull());
    shell::startUp();
    ASSERT_FALSE(F_Erro.isNull());
    EXPECT_FALSE(F_Erro->isVisible());
    EXPECT_FALSE(shell::libraryApplication()->hasExceptionHandler());
    EXPECT_EQ(F_Erro->size(), QSize(479, 208));
    EXPECT_TRUE(F_Erro->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(F_Erro->SpeedButton1->geometry(), QRect(270, 169, 100, 25));
    EXPECT_EQ(F_Erro->Memo1->geometry(), QRect(159, 71, 305, 90));
    EXPECT_EQ(F_Erro->Image2->geometry(), QRect(164, 14, 53, 57));
    EXPECT_TRUE(F_Erro->Memo1->isReadOnly());

    TestLedger ledger;
    auto host = ledger.database(QStringLiteral("Host"));
    host->open();
    shell::DBSync(host->handle());
    EXPECT_TRUE(shell::libraryApplication()->hasExceptionHandler());
    shell::LibExit();
    EXPECT_TRUE(F_Erro.isNull());
    shell::shutDown();
    EXPECT_TRUE(F_Erro.isNull());
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
} // namespace nubra::test
