#include "framework/CommandTable.h"

void CommandTable::add(int id, Command command)
{
    m_commands[id] = std::move(command);
}

void CommandTable::remove(int id)
{
    m_commands.erase(id);
}

CommandState CommandTable::state(int id) const
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second.handler)
        return {};
    const Command& command = found->second;
    CommandState state;
    state.enabled = !command.enabled || command.enabled();
    state.checkable = static_cast<bool>(command.checked);
    state.checked = state.checkable && command.checked();
    return state;
}

bool CommandTable::run(int id) const
{
    if (!state(id).enabled)
        return false;
    // A copy: the handler may replace or remove its own entry.
    const std::function<void()> handler = m_commands.at(id).handler;
    handler();
    return true;
}
