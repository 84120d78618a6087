#pragma once
// Message boxes go through one replaceable presenter: Qt's message box in
// production, a recording auto-answering one in tests.

#include <QString>
#include <memory>

class QWidget;

namespace nubra::toolkit {

enum class MessageIcon { Error, Warning, Information };

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // A modal box with one OK button; returns when it was closed.
    virtual void show(const QString& text, MessageIcon icon, QWidget* parent = nullptr) = 0;
    // A modal question box with the buttons "Sim" and "Não", "Não" the
    // default (Enter and Esc both answer no); true for "Sim". Every presenter
    // asks through Qt's box (askYesNo) unless it answers itself.
    virtual bool confirm(const QString& text, QWidget* parent = nullptr);
};

class QtMessagePresenter : public MessagePresenter {
public:
    void show(const QString& text, MessageIcon icon, QWidget* parent) override;
};

// Qt's question box behind confirm(), for a window whose question is always
// Qt's own: "&Sim" and "&Não", "Não" the default and the Esc answer.
bool askYesNo(const QString& text, QWidget* parent = nullptr);

// The title of Qt's message boxes: the host's name for itself when it set
// one, the application's name otherwise.
void setMessageTitle(const QString& title);
QString messageTitle();

// The presenter in use (Qt's until replaced).
MessagePresenter& messagePresenter();
// Replaces the presenter; returns the previous one. nullptr restores Qt's.
std::unique_ptr<MessagePresenter> setMessagePresenter(std::unique_ptr<MessagePresenter> presenter);

} // namespace nubra::toolkit
