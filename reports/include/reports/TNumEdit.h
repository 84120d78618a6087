#pragma once
// Single-line edit for a floating-point number: while focused the user edits
// a plain fixed-point text (filtered keys, minus toggles the sign, the
// decimal separator jumps to the decimals); unfocused it paints the value
// formatted. An optional range is checked when the focus leaves.

#include "reports/NumEditCore.h"

#include <QLineEdit>
#include <functional>

namespace nubra::reports {

class TNumEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumEdit(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alignment(); }
    void SetAlignment(Qt::Alignment alignment);
    int Decimals() const { return m_core.decimals; }
    void SetDecimals(int decimals);
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool show);
    double Value() const;
    void SetValue(double value);
    // What the unfocused control paints.
    QString DisplayText() const;

    // Called instead of the beep when the range check fails.
    std::function<void(TNumEdit*)> OnOutOfRange;

Q_SIGNALS:
    // The focus came from another control of the window (not a mere
    // reactivation of the window).
    void OnEnter(nubra::reports::TNumEdit* sender);
    // The focus left for another control and the range check passed.
    void OnExit(nubra::reports::TNumEdit* sender);
    // Every key press, before the edit handles it.
    void OnKeyDown(nubra::reports::TNumEdit* sender, int key, Qt::KeyboardModifiers modifiers);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool ValueInRange();
    void TypeCharacter(char16_t key);
    bool FitsVisibleWidth(const QString& candidate) const;

    NumEditCore m_core;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    bool m_entered = false;          // between OnEnter and OnExit
    bool m_selectAllOnClick = false; // focus came from this click
};

} // namespace nubra::reports
