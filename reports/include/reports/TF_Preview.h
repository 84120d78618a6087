#pragma once
// The modal window "Visualização" in which a finished report is looked at
// page by page, zoomed and printed.

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QAction;
class QToolBar;
class QToolButton;

namespace nubra::report {
struct Report;
class Viewer;
} // namespace nubra::report

namespace nubra::reports {

class TNumEdit;
class TF_Preview;

// The preview window while one is open (the import creates one at a time).
extern TF_Preview* F_Preview;

class TF_Preview : public QDialog {
    Q_OBJECT
public:
    explicit TF_Preview(QWidget* parent = nullptr);

    // Binds the report (not owned) to the viewer and shows the window
    // modally; returns when the window closes.
    void Execute(const report::Report& Report);
    // The bound report has been generated during the current showing.
    bool Executed() const { return m_executed; }

    // Controls, owned by the window.
    QToolBar* ToolBar1;
    QToolButton* B_Sair;
    QToolButton* B_Imprime;
    QToolButton* SpeedButton3;
    QToolButton* SpeedButton4;
    TNumEdit* NumEdit1;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton6;
    QComboBox* DidedaComboBox1;
    report::Viewer* ppViewer1;
    QLabel* L_Status;
    QMenu* PopupMenu1;
    QAction* Imprime1;
    QAction* Irparapgina1;
    QAction* Zoom1;
    QAction* Sair1;

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* BuildToolBar();
    void BuildPopupMenu();
    void Guard(const std::function<void()>& handler);

    void FormShow();
    void NumEdit1Enter(TNumEdit* Sender);
    void NumEdit1Exit(TNumEdit* Sender);
    void NumEdit1KeyDown(TNumEdit* Sender, int Key, Qt::KeyboardModifiers Shift);
    void ppViewer1PageChange();
    void ppViewer1StatusChange();
    void DidedaComboBox1Change();
    void B_SairClick();
    void B_ImprimeClick();

    bool m_executed = false;
};

} // namespace nubra::reports
