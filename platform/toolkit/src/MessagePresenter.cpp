#include "platform/toolkit/MessagePresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace nubra::toolkit {

namespace {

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
