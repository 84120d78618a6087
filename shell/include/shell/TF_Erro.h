#pragma once
// The borderless modal window that presents every error escaping an event
// handler of the library's windows, once DBSync has installed Translate as
// the application-wide exception handler. Errors the server raises for
// accounting inconsistencies ("CTB_ONLINE") are diverted, never shown here.

#include <QDialog>
#include <QString>
#include <exception>

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace nubra::shell {

class TF_Erro : public QDialog {
public:
    explicit TF_Erro(QWidget* owner = nullptr);
    ~TF_Erro() override;

    // The raw message of the last error shown here; empty until then.
    QString sMensagemTecnica;

    QLabel* Image1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The application-wide exception handler. Catches nothing: a failure of
    // its own statements travels on to the caller.
    void Translate(QObject* sender, std::exception_ptr error);
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

    // The memo's whole text as the window holds it: lines joined by CR LF.
    QString memoText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The memo's menu at a point of the screen (once, however asked for).
    void abreMenu(const QPoint& global);
    // An error holding "CTB_ONLINE": the server records its inconsistencies,
    // they are listed, and the server discards them again.
    void desviaInconsistenciaContabil(const QString& message);
    void mostraInconsistenciasContabeis();
    void placeAtScreenCentre();
};

} // namespace nubra::shell
