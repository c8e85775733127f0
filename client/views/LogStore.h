#pragma once

#include <QString>
#include <cstddef>
#include <deque>

// One line of the log pane: a command line the client sent, or a line the server replied.
struct LogLine {
    bool sent = false;
    QString text; // without its line end
};

// The last protocol lines, oldest first. Lines are only added; the oldest go when the store
// is full.
class LogStore {
public:
    static constexpr std::size_t MaxLines = 21;

    // Appends `line`, first dropping the oldest line when the store already holds MaxLines.
    void AddLogLine(LogLine line);

    const std::deque<LogLine>& lines() const { return m_logLines; }

private:
    std::deque<LogLine> m_logLines;
};
