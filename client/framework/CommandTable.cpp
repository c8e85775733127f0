/*
 * Ties each command's presence in the table to a movable Registration. Every add() issues a new
 * ticket, stored both in the entry and in its registration, and removal requires the two to match.
 * Menu state and execution share state(), so run() refuses what would be shown as disabled.
 */
#include "framework/CommandTable.h"

#include <utility>

CommandTable::Registration::Registration(CommandTable* table, int id, std::uint64_t ticket)
    : m_table(table)
    , m_id(id)
    , m_ticket(ticket)
{
}

// The source loses its table pointer, so its destructor removes nothing and the entry has a single
// owner.
CommandTable::Registration::Registration(Registration&& other) noexcept
    : m_table(std::exchange(other.m_table, nullptr))
    , m_id(other.m_id)
    , m_ticket(other.m_ticket)
{
}

CommandTable::Registration& CommandTable::Registration::operator=(Registration&& other) noexcept
{
    if (this != &other) {
        // Gives up the old command first. When add() has just replaced the same id, the entry
        // carries the newer ticket and survives this release.
        release();
        m_table = std::exchange(other.m_table, nullptr);
        m_id = other.m_id;
        m_ticket = other.m_ticket;
    }
    return *this;
}

CommandTable::Registration::~Registration()
{
    release();
}

void CommandTable::Registration::release()
{
    if (m_table)
        std::exchange(m_table, nullptr)->remove(m_id, m_ticket);
}

CommandTable::Registration CommandTable::add(int id, Command command)
{
    const std::uint64_t ticket = ++m_lastTicket;
    m_commands[id] = Entry{std::move(command), ticket};
    return Registration(this, id, ticket);
}

void CommandTable::remove(int id, std::uint64_t ticket)
{
    const auto found = m_commands.find(id);
    // If an id was added with ticket 1 and again with ticket 2, the end of the first registration
    // leaves the second command in place.
    if (found != m_commands.end() && found->second.ticket == ticket)
        m_commands.erase(found);
}

CommandTable::State CommandTable::state(int id) const
{
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second.command.handler)
        return {};
    const Command& command = found->second.command;
    State state;
    state.enabled = !command.enabled || command.enabled();
    state.checkable = static_cast<bool>(command.checked);
    state.checked = state.checkable && command.checked();
    return state;
}

bool CommandTable::run(int id) const
{
    // An unknown id or an empty handler also counts as disabled, so the lookup below is reached
    // only for an existing entry.
    if (!state(id).enabled)
        return false;
    // A copy: the handler may replace or remove its own entry.
    const std::function<void()> handler = m_commands.at(id).command.handler;
    handler();
    return true;
}
