#pragma once
// Reads a window as a screen reader does, through Qt's accessibility
// interface: each control that takes the focus or acts on a click must have
// a name of its own in its window, and no decoration may pose as a button.
// And as a keyboard user does: Tab leaves every list, every underlined
// letter leads somewhere and to one control only.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

namespace nubra::test {

// The parts of a list (its headers, corner, editors) are read through it.
inline bool insideAList(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QComboBox*>(p)) return true;
    return false;
}

// A control a user reaches or works: focusable, or a button, a list.
inline bool actionable(const QWidget* w)
{
    if (qobject_cast<const QHeaderView*>(w) || qobject_cast<const QScrollBar*>(w)) return false;
    if (w->focusProxy()) return false; // read through the control it hands the focus to
    return w->focusPolicy() != Qt::NoFocus || qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractItemView*>(w);
}

// What is wrong with the window's controls as read: one line per fault.
inline QStringList accessibleFaults(QWidget& window)
{
    QStringList out;
    QMap<QString, QString> byName; // name -> object
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->window() != &window || !w->isVisibleTo(&window) || insideAList(w)) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        const QString what = QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        if (!iface) {
            if (actionable(w)) out << what + QStringLiteral(": not exposed");
            continue;
        }
        const QAccessible::Role role = iface->role();
        const bool actsAsControl = role == QAccessible::PushButton || role == QAccessible::CheckBox || role == QAccessible::ComboBox ||
            role == QAccessible::EditableText || role == QAccessible::Table || role == QAccessible::List || role == QAccessible::SpinBox ||
            role == QAccessible::RadioButton || role == QAccessible::ButtonMenu;
        if (!actionable(w)) {
            // Decoration exposed as something to press.
            if (role == QAccessible::PushButton) out << what + QStringLiteral(": a decoration read as a button");
            continue;
        }
        if (!actsAsControl && role != QAccessible::Client && role != QAccessible::Dialog && role != QAccessible::Window) continue;
        const QString name = iface->text(QAccessible::Name).trimmed();
        if (name.isEmpty()) {
            out << what + QStringLiteral(": no name");
            continue;
        }
        if (byName.contains(name)) out << what + QStringLiteral(": the same name as ") + byName[name] + QStringLiteral(": ") + name;
        byName[name] = what;
    }
    return out;
}

// The underlined letter of a caption ("Lança&mentos" -> 'm'); null without one.
inline QChar mnemonicOf(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return caption[i + 1].toLower();
    }
    return QChar();
}

// What the keyboard cannot do in the window: a list that keeps Tab to itself,
// an underlined letter whose label leads nowhere, one letter for two controls.
inline QStringList keyboardFaults(QWidget& window)
{
    QStringList out;
    QMap<QChar, QString> letters;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->window() != &window || !w->isVisibleTo(&window) || insideAList(w)) continue;
        const QString what = QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        if (auto* list = qobject_cast<QAbstractItemView*>(w); list && !qobject_cast<QHeaderView*>(w) && list->tabKeyNavigation())
            out << what + QStringLiteral(": Tab stays in the list");
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            caption = label->text();
            if (!mnemonicOf(caption).isNull() && (!label->buddy() || label->buddy()->focusPolicy() == Qt::NoFocus))
                out << what + QStringLiteral(": \"") + caption + QStringLiteral("\" leads to no control that takes the focus");
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            caption = button->text();
        }
        const QChar letter = mnemonicOf(caption);
        if (letter.isNull()) continue;
        if (letters.contains(letter)) out << what + QStringLiteral(": Alt+") + letter + QStringLiteral(" also ") + letters[letter];
        letters[letter] = what;
    }
    return out;
}

} // namespace nubra::test
