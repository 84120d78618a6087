#include "shell/TF_Erro.h"

#include "ErroArtwork.h"
#include "shell/Library.h"
#include "common/SqlText.h"
#include "reports/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/data/ErrorTexts.h"
#include "platform/data/Query.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/Desktop.h"
#include "platform/toolkit/DesignedFonts.h"
#include "platform/toolkit/Guard.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStringList>
#include <QToolButton>
#include <exception>

namespace nubra::shell {

namespace {

QString kAlias() { return QStringLiteral("Data_Base"); }

QFont windowFont(bool bold = false) { return toolkit::interfaceFont(bold); }

const QColor kNavy(0, 0, 128);

// Runs one anonymous block on a temporary query of its own.
void runBlock(const QString& block)
{
    data::Query q(kAlias());
    q.setSql(block);
    q.execSQL();
}

} // namespace

TF_Erro::TF_Erro(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(479, 208);
    setFont(windowFont());
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 479, 208);
    Image1->setPixmap(fundoMensagemErro());
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);          // flat
    SpeedButton1->setFocusPolicy(Qt::NoFocus); // a speed button never takes the focus
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setFont(windowFont(true));
    QPalette bp = SpeedButton1->palette();
    bp.setColor(QPalette::ButtonText, kNavy);
    SpeedButton1->setPalette(bp);
    connect(SpeedButton1, &QToolButton::clicked, this, toolkit::guard([this] { SpeedButton1Click(); }));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(164, 14, 53, 57);
    Image2->setPixmap(iconeMensagemErro());
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setAttribute(Qt::WA_TranslucentBackground);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Mensagem de erro"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setFont(windowFont());
    QPalette mp = Memo1->palette();
    mp.setColor(QPalette::Text, kNavy);
    mp.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(mp);
    Memo1->setPlainText(QString()); // one empty line
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter is the item's shortcut; it reaches it while the memo has the focus.
    // The menu writes the first key, named "Enter" as in every other menu.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)});
    Fechar1->setShortcutContext(Qt::WidgetShortcut);
    Memo1->addAction(Fechar1);
    Memo1->addAction(Copiarinformaestcnicas1);
    connect(Copiarinformaestcnicas1, &QAction::triggered, this, toolkit::guard([this] { Copiarinformaestcnicas1Click(); }));
    connect(Fechar1, &QAction::triggered, this, toolkit::guard([this] { SpeedButton1Click(); }));
    connect(Memo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { abreMenu(Memo1->viewport()->mapToGlobal(at)); });
    // A read-only text box would still claim Enter for itself; the menu's
    // shortcut takes it first.
    Memo1->installEventFilter(this);

    // The memo is the only control in tab order, so it holds the focus.
    setFocusProxy(Memo1);
    Memo1->setFocus();
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::abreMenu(const QPoint& global)
{
    // The Menu key may come both as a key and as the platform's own request.
    if (PopupMenu1->isVisible()) return;
    PopupMenu1->exec(global);
}

bool TF_Erro::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        // The menu by keyboard: the Menu key or Shift+F10, under the caret.
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if ((key->key() == Qt::Key_Menu && mods == Qt::NoModifier) || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            abreMenu(Memo1->viewport()->mapToGlobal(Memo1->cursorRect().bottomLeft()));
            return true;
        }
    }
    if (watched == Memo1 && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            event->ignore(); // let the shortcut fire
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TF_Erro::keyPressEvent(QKeyEvent* event)
{
    // Esc does nothing: only "&OK", "Fechar" and Enter close the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TF_Erro::reject()
{
    // Closing from outside (the window system) ends the display as OK would.
    done(QDialog::Accepted);
}

QString TF_Erro::memoText() const { return Memo1->toPlainText().replace(u'\n', QStringLiteral("\r\n")); }

void TF_Erro::placeAtScreenCentre()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void TF_Erro::Translate(QObject* /*sender*/, std::exception_ptr error)
{
    const QString message = toolkit::exceptionText(error);
    if (message.contains(QStringLiteral("CTB_ONLINE"), Qt::CaseSensitive)) {
        desviaInconsistenciaContabil(message);
        return;
    }
    sMensagemTecnica = message;
    QString shown;
    try {
        data::Query q(kAlias());
        q.setSql(common::sqlText(u"select nubra.pkg_erro.mensagem_erro(:1) mensagem from dual"));
        q.paramByName(QStringLiteral("1")).setAsString(message);
        q.open();
        // Empty for a null; the catalogue's text where the ledger predates it.
        shown = data::userErrorText(message, q.fieldByName(QStringLiteral("mensagem")).asString());
    } catch (const std::exception&) {
        // A connection that failed or was lost has no server to ask: a
        // catalogued code is translated here, from the same texts. Anything
        // else leaves the window unshown, as the translation's failure does.
        shown = data::catalogueText(message);
        if (shown.isEmpty()) throw;
    }
    // Every line break, whatever the server used, becomes a line of the memo
    // (CR LF in its text).
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    Memo1->setPlainText(shown);
    Memo1->moveCursor(QTextCursor::Start);
    placeAtScreenCentre();
    setWindowModality(Qt::ApplicationModal);
    Memo1->setFocus();
    exec();
}

// The accounting check's finding: the server records it, the accounting
// inconsistency window lists it when there is anything to list, and the
// server discards it again, also when the window could not be created or shown.
void TF_Erro::desviaInconsistenciaContabil(const QString& /*message*/)
{
    runBlock(common::sqlText(u"BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;"));
    try {
        mostraInconsistenciasContabeis();
    } catch (...) {
        runBlock(common::sqlText(
            u"BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
        throw;
    }
    runBlock(common::sqlText(
        u"BEGIN  NUBRA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE NUBRA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
}

void TF_Erro::mostraInconsistenciasContabeis()
{
    using reports::F_ProcessarContabilizacaoInconsistencia;
    using reports::TF_ProcessarContabilizacaoInconsistencia;
    // Owned by the library's application object (its main window); released
    // on every way out, destroyed once the events pending then are handled.
    toolkit::Application* app = libraryApplication();
    auto* window = new TF_ProcessarContabilizacaoInconsistencia(app ? app->mainWindow() : nullptr);
    F_ProcessarContabilizacaoInconsistencia = window;
    struct Release {
        TF_ProcessarContabilizacaoInconsistencia* window;
        ~Release()
        {
            if (F_ProcessarContabilizacaoInconsistencia == window) F_ProcessarContabilizacaoInconsistencia = nullptr;
            window->hide();
            window->deleteLater();
        }
    } release{window};
    window->Q_Inconsistencia.close();
    window->Q_Inconsistencia.open();
    if (!window->Q_Inconsistencia.eof()) window->ShowModal();
}

void TF_Erro::SpeedButton1Click() { done(QDialog::Accepted); }

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList items = {
        QStringLiteral("****** Mensagem Exibida ******"), memoText(),       QString(),
        QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica,
    };
    QString text;
    for (const QString& item : items) text += item + QStringLiteral("\r\n");
    toolkit::setClipboardText(text);
}

} // namespace nubra::shell
