#pragma once
// The base of the module's ordinary windows: the close button "&Sair", Esc
// through its click handler (once no list, menu or editor inside is open to
// take it first), and Enter moving to the next control.

#include "framework/TF_Global_Form5.h"

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace nubra::framework {

class TF_Single_Form5 : public TF_Global_Form5 {
public:
    explicit TF_Single_Form5(QWidget* owner = nullptr);
    ~TF_Single_Form5() override;

    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;

    // A bold navy flat toolbar button, as B_Sair.
    static QToolButton* makeToolButton(const QString& caption, const QString& hint, QWidget* parent);

protected:
    void FormCreate();
    // Enter handling; true when the key was consumed.
    bool FormKeyPress(QKeyEvent* event);
    virtual void B_SairClick();
    void Sair1Click();

    // Key preview: every key of the window reaches FormKeyPress first.
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace nubra::framework
