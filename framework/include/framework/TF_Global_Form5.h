#pragma once
// The root of the module's ordinary windows: a white toolbar strip along the
// top (ToolBar1 takes the buttons) over a client area for the controls.

#include <QDialog>

class QFrame;
class QHBoxLayout;
class QAbstractButton;

namespace nubra::framework {

class TF_Global_Form5 : public QDialog {
public:
    explicit TF_Global_Form5(QWidget* owner = nullptr);

    QWidget* Panel_ToolBar = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QWidget* Panel_TopToolBar = nullptr;
    QWidget* ToolBar1 = nullptr;
    QWidget* Panel_Separator_1 = nullptr;

    // Puts a button (or a divider) on ToolBar1, after those already there.
    void addToolButton(QWidget* button);
    // Where a descendant puts its controls.
    QWidget* clientArea() const { return client_; }

    // The first showing places the window whole at the centre of its
    // parent's screen, no larger than the screen's available area.
    void setVisible(bool visible) override;

private:
    QHBoxLayout* toolLayout_ = nullptr;
    QWidget* client_ = nullptr;
    bool placed_ = false;
};

} // namespace nubra::framework
