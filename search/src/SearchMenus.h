#pragma once
// The search dialogs' context menus, built alike by every dialog: the grid's
// (the search entry on F3, a separator, OK, Cancela on Esc) and the search
// area's (one search entry on Enter). Each dialog decides where the
// shortcuts act and where the menus pop up.

#include <QKeySequence>
#include <QList>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace nubra::search {

struct GridMenu {
    QMenu* menu = nullptr;        // PopupMenu1
    QAction* search = nullptr;    // Pesquisar1
    QAction* separator = nullptr; // N1
    QAction* ok = nullptr;        // OK1
    QAction* cancel = nullptr;    // Cancela1
};
// The grid's menu, owned by owner; its OK entry takes okKeys.
GridMenu gridMenu(QWidget* owner, const QString& searchCaption, const QList<QKeySequence>& okKeys);

struct SearchAreaMenu {
    QMenu* menu = nullptr;     // PopupMenu2
    QAction* search = nullptr; // its one entry, named entryName
};
SearchAreaMenu searchAreaMenu(QWidget* owner, const QString& entryName, const QString& caption, const QList<QKeySequence>& keys);

// Both Enter keys, "Enter" first: a menu shows its first key, by the name on
// the keyboard (Qt calls the main one "Return").
QList<QKeySequence> enterKeys();

// A right click on area pops menu up where it was asked for.
void popUpOver(QWidget* area, QMenu* menu);

} // namespace nubra::search
