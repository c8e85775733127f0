#pragma once

#include <QObject>
#include <QString>
#include <vector>

class CommandTable;
class QAction;

// The QActions that stand for command ids in menus, tool bars and accelerators. Triggering one
// runs its command from the table; refresh() takes each action's enabled and checked state
// from the table (a command without a handler shows disabled).
class CommandActions : public QObject {
    Q_OBJECT
public:
    CommandActions(const CommandTable& table, QObject* parent);

    // A new action for `id`; an id may have several (a menu item and tool bar buttons).
    QAction* create(int id, const QString& text);
    void refresh();

private:
    const CommandTable& m_table;
    std::vector<std::pair<int, QAction*>> m_actions;
};
