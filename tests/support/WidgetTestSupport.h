#pragma once
// Support for tests that drive windows: the QApplication of the test
// executable, a recording message presenter, a driver for modal windows
// armed before exec() (ModalDriver.h), and the list of windows left open.

#include "platform/toolkit/MessagePresenter.h"
#include "support/ModalDriver.h"

#include <QApplication>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace nubra::test {

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QApplication::instance()) app_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[16] = "nubra-tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

inline const bool kQtEnvironmentRegistered = (::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment), true);

struct ShownMessage {
    QString text;
    toolkit::MessageIcon icon;
};

// Records every message box instead of showing it; onShow runs while the
// "box" is up (to look at the window's state at that moment).
class RecordingPresenter : public toolkit::MessagePresenter {
public:
    explicit RecordingPresenter(std::vector<ShownMessage>& log, std::function<void(const ShownMessage&)>& onShow)
        : log_(log), onShow_(onShow)
    { }
    void show(const QString& text, toolkit::MessageIcon icon, QWidget*) override
    {
        log_.push_back({text, icon});
        if (onShow_) onShow_(log_.back());
    }
    // Questions are answered "Sim" without a box; tests of a question show
    // Qt's own box and answer it with a ModalDriver.
    bool confirm(const QString&, QWidget*) override { return true; }

private:
    std::vector<ShownMessage>& log_;
    std::function<void(const ShownMessage&)>& onShow_;
};

// Installs a recording presenter for its lifetime.
class RecordedMessages {
public:
    RecordedMessages() { previous_ = toolkit::setMessagePresenter(std::make_unique<RecordingPresenter>(shown, onShow)); }
    ~RecordedMessages() { toolkit::setMessagePresenter(std::move(previous_)); }
    std::vector<ShownMessage> shown;
    std::function<void(const ShownMessage&)> onShow;

private:
    std::unique_ptr<toolkit::MessagePresenter> previous_;
};

// Whether a window's title shows whole in a desktop's title bar: the title as
// the platform shows it (Qt appends an application display name), in a bold
// font of at least 11 points, centred in a bar of the window's width so that
// it clears the style's icon and buttons on either side.
inline bool titleFits(const QWidget& w)
{
    QString shown = w.windowTitle();
    if (QGuiApplication::applicationDisplayName() != QCoreApplication::applicationName())
        shown += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
    const QFontMetrics metrics(font);
    QStyleOptionTitleBar bar;
    bar.initFrom(&w);
    bar.text = shown;
    bar.titleBarFlags = w.windowFlags();
    bar.titleBarState = Qt::WindowActive;
    bar.rect = QRect(0, 0, w.frameGeometry().width(), metrics.height() + 10);
    bar.fontMetrics = metrics;
    const QRect label = w.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &w);
    const int margin = std::max(label.left(), bar.rect.width() - 1 - label.right());
    return metrics.horizontalAdvance(shown) <= bar.rect.width() - 2 * margin;
}

// The visible top-level windows (a test leaves none behind).
inline std::vector<QWidget*> visibleWindows()
{
    std::vector<QWidget*> result;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) result.push_back(w);
    return result;
}

} // namespace nubra::test
