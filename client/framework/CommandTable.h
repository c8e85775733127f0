#pragma once

#include <cstdint>
#include <functional>
#include <map>

// Command routing: one entry per command id with its handler and its state rules.
// A command without an entry (or without a handler) is disabled and does nothing.
// Owners register their commands for as long as they live: add() hands back a Registration,
// and the command goes when the registration goes.
class CommandTable {
public:
    struct Command {
        std::function<void()> handler;
        // Enabled when absent or when it answers true.
        std::function<bool()> enabled;
        // A command with this rule shows a check mark while it answers true.
        std::function<bool()> checked;
    };

    struct State {
        bool enabled = false;
        bool checkable = false;
        bool checked = false;
    };

    // Keeps one command in the table while it lives. A later registration of the same id
    // replaces the command; the earlier registration then removes nothing when it goes.
    // The table must outlive its registrations.
    class [[nodiscard]] Registration {
    public:
        Registration(Registration&& other) noexcept;
        Registration& operator=(Registration&& other) noexcept;
        ~Registration();

    private:
        friend class CommandTable;
        Registration(CommandTable* table, int id, std::uint64_t ticket);
        void release();

        CommandTable* m_table = nullptr;
        int m_id = 0;
        std::uint64_t m_ticket = 0;
    };

    CommandTable() = default;
    CommandTable(const CommandTable&) = delete;
    CommandTable& operator=(const CommandTable&) = delete;

    // Registers (or replaces) the command for `id` for the lifetime of the result.
    Registration add(int id, Command command);

    State state(int id) const;
    // Runs the handler when the command is enabled; false when nothing ran.
    bool run(int id) const;

private:
    struct Entry {
        Command command;
        std::uint64_t ticket = 0;
    };

    void remove(int id, std::uint64_t ticket);

    std::map<int, Entry> m_commands;
    std::uint64_t m_lastTicket = 0;
};
