#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// A program that a test starts and ends, with a pipe to its standard input, its standard
// output in a pipe or in the log file, and its standard error in the log file. It is ended
// with the thread that started it, and with this process, however that ends.
//
// It is started with a plain fork() and exec, not QProcess: Qt 6.4 starts programs through a
// vfork-style clone whose child runs in the starting thread's memory, leaving the thread
// state of ThreadSanitizer (which sees no fork) changed, so that the thread's locks went
// unseen and every hand-over to a worker looked like a race.
class ChildProcess {
public:
    enum class Output { Piped, Logged };

    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the program if it still runs, and collects it.
    ~ChildProcess();

    // False (with nothing started) when the log file or the pipes cannot be made or the
    // program cannot be started.
    bool start(const QString& program, const QStringList& arguments, const QString& logFile, Output output);

    pid_t pid() const { return m_pid; }
    bool running();
    // Waits up to `timeout` for the program to end; true when it has ended.
    bool waitForExit(QDeadlineTimer timeout);
    void signal(int number) const;

    // Writes `bytes` to its standard input and closes it.
    bool writeInputAndClose(const QByteArray& bytes);
    // The next line of its standard output (Output::Piped), without the line end, or nothing
    // when none comes in time or the output ends.
    std::optional<QByteArray> readLine(QDeadlineTimer timeout);
    // The port a server program says on the next line of its output once it listens, or 0 when
    // no line comes in time or the line is no port.
    quint16 readPort(QDeadlineTimer timeout);

private:
    void closeDescriptor(int& descriptor);

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
    QByteArray m_pending; // output read behind the last line handed out
};
