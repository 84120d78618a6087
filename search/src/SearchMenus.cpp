#include "SearchMenus.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace nubra::search {

GridMenu gridMenu(QWidget* owner, const QString& searchCaption, const QList<QKeySequence>& okKeys)
{
    GridMenu m;
    m.menu = new QMenu(owner);
    m.menu->setObjectName(QStringLiteral("PopupMenu1"));
    m.search = m.menu->addAction(searchCaption);
    m.search->setObjectName(QStringLiteral("Pesquisar1"));
    m.search->setShortcut(QKeySequence(Qt::Key_F3));
    m.separator = m.menu->addSeparator();
    m.separator->setObjectName(QStringLiteral("N1"));
    m.ok = m.menu->addAction(QStringLiteral("OK"));
    m.ok->setObjectName(QStringLiteral("OK1"));
    m.ok->setShortcuts(okKeys);
    m.cancel = m.menu->addAction(QStringLiteral("Cancela"));
    m.cancel->setObjectName(QStringLiteral("Cancela1"));
    m.cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    return m;
}

SearchAreaMenu searchAreaMenu(QWidget* owner, const QString& entryName, const QString& caption, const QList<QKeySequence>& keys)
{
    SearchAreaMenu m;
    m.menu = new QMenu(owner);
    m.menu->setObjectName(QStringLiteral("PopupMenu2"));
    m.search = m.menu->addAction(caption);
    m.search->setObjectName(entryName);
    m.search->setShortcuts(keys);
    return m;
}

QList<QKeySequence> enterKeys() { return {QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return)}; }

void popUpOver(QWidget* area, QMenu* menu)
{
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(area, &QWidget::customContextMenuRequested, menu,
                     [area, menu](const QPoint& at) { menu->popup(area->mapToGlobal(at)); });
}

} // namespace nubra::search
