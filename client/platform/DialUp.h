#pragma once

#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class QProcess;

namespace platform {

// The handheld's dial-up phone-book entries stand in as the desktop's network connection
// profiles, managed through NetworkManager's `nmcli` where it is installed.

// The names of the connection profiles, in nmcli's order; empty when nmcli is missing or fails.
// Waits for nmcli (at most kDialUpTimeoutMs).
QStringList dialUpEntries();

constexpr int kDialUpTimeoutMs = 10000;

// Asks nmcli for the entries without holding up the caller: `answer` gets them from the event
// loop when nmcli ends, empty when it is missing, fails or runs longer than kDialUpTimeoutMs
// (it is then ended). `answer` runs once at the most, never after the look-up is destroyed.
class DialUpLookup {
public:
    explicit DialUpLookup(std::function<void(const QStringList&)> answer);
    DialUpLookup(const DialUpLookup&) = delete;
    DialUpLookup& operator=(const DialUpLookup&) = delete;
    ~DialUpLookup();

    // Waits up to `ms` for the answer; true when it has been given.
    bool wait(int ms);
    bool answered() const { return m_answered; }

private:
    void give(const QStringList& entries);

    std::function<void(const QStringList&)> m_answer;
    std::unique_ptr<QProcess> m_process;
    QTimer m_timeout;
    bool m_answered = false;
};

// Brings the named profile up (`nmcli connection up id NAME`), started with an argument vector
// and not waited for. Nothing happens, and nothing is reported, when nmcli is missing.
void startDialUp(const QString& entryName);

} // namespace platform
