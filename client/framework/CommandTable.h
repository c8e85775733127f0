#pragma once

#include <functional>
#include <map>

// Command routing: one entry per command id with its handler and its state rules.
// A command without an entry (or without a handler) is disabled and does nothing.
struct Command {
    std::function<void()> handler;
    // Enabled when absent or when it answers true.
    std::function<bool()> enabled;
    // A command with this rule shows a check mark while it answers true.
    std::function<bool()> checked;
};

struct CommandState {
    bool enabled = false;
    bool checkable = false;
    bool checked = false;
};

class CommandTable {
public:
    // Registers (or replaces) the command for `id`.
    void add(int id, Command command);
    void remove(int id);

    CommandState state(int id) const;
    // Runs the handler when the command is enabled; false when nothing ran.
    bool run(int id) const;

private:
    std::map<int, Command> m_commands;
};
