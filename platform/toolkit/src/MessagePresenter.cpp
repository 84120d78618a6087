#include "platform/toolkit/MessagePresenter.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <algorithm>
#include <QPushButton>

namespace nubra::toolkit {

namespace {

// A box as wide as its whole title needs in a desktop's title bar (bold,
// 11 points at least, clear of the style's icon and buttons): a short text
// would leave a box so narrow that the title is cut.
void wideEnoughForTitle(QMessageBox& box)
{
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
    const QFontMetrics metrics(font);
    QString shown = box.windowTitle();
    if (QGuiApplication::applicationDisplayName() != QCoreApplication::applicationName())
        shown += QStringLiteral(" \u2014 ") + QGuiApplication::applicationDisplayName();
    QStyleOptionTitleBar bar;
    bar.initFrom(&box);
    bar.text = shown;
    bar.titleBarFlags = box.windowFlags();
    bar.titleBarState = Qt::WindowActive;
    bar.rect = QRect(0, 0, 1000, metrics.height() + 10);
    bar.fontMetrics = metrics;
    const QRect label = box.style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, &box);
    const int margin = std::max(label.left(), bar.rect.width() - 1 - label.right());
    const int needed = metrics.horizontalAdvance(shown) + 2 * margin + 8;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1, grid->columnCount());
}

QString& titleSlot()
{
    static QString title;
    return title;
}

std::unique_ptr<MessagePresenter>& slot()
{
    static std::unique_ptr<MessagePresenter> presenter = std::make_unique<QtMessagePresenter>();
    return presenter;
}

} // namespace

void QtMessagePresenter::show(const QString& text, MessageIcon icon, QWidget* parent)
{
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setIcon(icon == MessageIcon::Error         ? QMessageBox::Critical
                    : icon == MessageIcon::Warning ? QMessageBox::Warning
                                                   : QMessageBox::Information);
    box.setWindowTitle(messageTitle());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    wideEnoughForTitle(box);
    box.exec();
}

bool MessagePresenter::confirm(const QString& text, QWidget* parent) { return askYesNo(text, parent); }

bool askYesNo(const QString& text, QWidget* parent)
{
    QMessageBox box(parent ? parent : QApplication::activeWindow());
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(messageTitle());
    box.setText(text);
    QPushButton* sim = box.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = box.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    box.setDefaultButton(nao);
    box.setEscapeButton(nao);
    wideEnoughForTitle(box);
    box.exec();
    return box.clickedButton() == sim;
}

void setMessageTitle(const QString& title) { titleSlot() = title; }

QString messageTitle() { return titleSlot().isEmpty() ? QApplication::applicationDisplayName() : titleSlot(); }

MessagePresenter& messagePresenter() { return *slot(); }

std::unique_ptr<MessagePresenter> setMessagePresenter(std::unique_ptr<MessagePresenter> presenter)
{
    std::unique_ptr<MessagePresenter> old = std::move(slot());
    slot() = presenter ? std::move(presenter) : std::make_unique<QtMessagePresenter>();
    return old;
}

} // namespace nubra::toolkit
