/*
 * Keeps the actions made for command ids in one list, so that a single refresh sets them all from
 * the command table.
 */
#include "shell/CommandActions.h"

#include "framework/CommandTable.h"

#include <QAction>

namespace {

void applyState(QAction* action, const CommandTable::State& state)
{
    action->setEnabled(state.enabled);
    action->setCheckable(state.checkable);
    action->setChecked(state.checked);
}

} // namespace

CommandActions::CommandActions(const CommandTable& table, QObject* parent)
    : QObject(parent)
    , m_table(table)
{
}

QAction* CommandActions::create(int id, const QString& text)
{
    auto* action = new QAction(text, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] {
        m_table.run(id);
        // A checkable action flips its own mark before triggered is emitted; this puts the table's
        // state back on it and on the others.
        refresh();
    });
    m_actions.emplace_back(id, action);
    applyState(action, m_table.state(id));
    return action;
}

void CommandActions::refresh()
{
    for (const auto& [id, action] : m_actions)
        applyState(action, m_table.state(id));
}
