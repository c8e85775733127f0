/*
 * Runs a program as a child process and talks to it through pipes. start() forks, the child puts
 * its ends of the pipes in place of its standard streams and calls exec, and a separate
 * close-on-exec pipe tells the parent whether that worked. From then on m_pid names the child
 * until running() finds it ended and collects it; signal() and the destructor rely on m_pid being
 * -1 after that.
 */
#include "support/ChildProcess.h"

#include <QFile>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::chrono::milliseconds ExitPoll{10};

// Between fork and exec only async-signal-safe calls: everything else is made ready before.
[[noreturn]] void runChild(pid_t parent, const char* program, char* const* argv, int input, int output, int log,
                           int failure)
{
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // A parent that died between fork() and prctl() sends no death signal any more; the changed
    // parent id gives that case away.
    if (::getppid() != parent)
        ::_exit(1);
    // The copies dup2() makes are not close-on-exec, so these three outlive the exec while the
    // originals close.
    if (::dup2(input, STDIN_FILENO) >= 0 && ::dup2(output, STDOUT_FILENO) >= 0 && ::dup2(log, STDERR_FILENO) >= 0)
        ::execv(program, argv);
    // Reached only when a dup2() or the execv() failed, as a successful execv() does not return.
    const int error = errno;
    [[maybe_unused]] const ssize_t written = ::write(failure, &error, sizeof error);
    ::_exit(127);
}

} // namespace

ChildProcess::~ChildProcess()
{
    if (running()) {
        signal(SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    closeDescriptor(m_input);
    closeDescriptor(m_output);
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const QString& logFile, Output output)
{
    const std::string path = QFile::encodeName(program).toStdString();
    std::vector<std::string> words{path};
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument).toStdString());
    // These pointers lead into the strings of `words`, which must stay unchanged until the fork.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    int input[2], piped[2] = {-1, -1}, failure[2];
    const int log = ::open(QFile::encodeName(logFile).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (log < 0)
        return false;
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(failure, O_CLOEXEC) != 0
        || (output == Output::Piped && ::pipe2(piped, O_CLOEXEC) != 0)) {
        ::close(log);
        return false;
    }
    const int childOutput = output == Output::Piped ? piped[1] : log;
    const pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid == 0)
        runChild(parent, path.c_str(), argv.data(), input[0], childOutput, log, failure[1]);
    // The parent must drop its own copy of failure[1], or the read below would never see the end
    // of the pipe. piped[1] is -1 when the output is logged.
    for (const int descriptor : {log, input[0], piped[1], failure[1]}) {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    m_input = input[1];
    m_output = piped[0];
    // The failure pipe closes without a word when exec succeeds.
    int error = 0;
    // Blocks until the child has called exec (0 bytes) or sent its errno (sizeof error bytes); -1
    // stands for a failed fork.
    const ssize_t reported = m_pid > 0 ? ::read(failure[0], &error, sizeof error) : -1;
    ::close(failure[0]);
    if (reported != 0) {
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        closeDescriptor(m_input);
        closeDescriptor(m_output);
        return false;
    }
    return true;
}

bool ChildProcess::running()
{
    if (m_pid <= 0)
        return false;
    // With WNOHANG, 0 means still running. Once the child has ended, this same call collects it,
    // and its pid may be given to another process, so it is forgotten below.
    if (::waitpid(m_pid, nullptr, WNOHANG) == 0)
        return true;
    m_pid = -1;
    return false;
}

bool ChildProcess::waitForExit(QDeadlineTimer timeout)
{
    while (running()) {
        if (timeout.hasExpired())
            return false;
        std::this_thread::sleep_for(ExitPoll);
    }
    return true;
}

void ChildProcess::signal(int number) const
{
    // kill() with -1 would signal every process this one may signal.
    if (m_pid > 0)
        ::kill(m_pid, number);
}

bool ChildProcess::writeInputAndClose(const QByteArray& bytes)
{
    // A program that has already ended must not end this one with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    qsizetype done = 0;
    while (m_input >= 0 && done < bytes.size()) {
        const ssize_t written = ::write(m_input, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written < 0 && errno != EINTR)
            break;
        // write() may take only part of the bytes, and an interrupted call takes none and is tried
        // again.
        done += written > 0 ? written : 0;
    }
    closeDescriptor(m_input);
    return done == bytes.size();
}

std::optional<QByteArray> ChildProcess::readLine(QDeadlineTimer timeout)
{
    for (;;) {
        // One read may bring several lines: from "one\ntwo\n" this call returns "one" and the next
        // finds "two" without touching the pipe.
        const qsizetype end = m_pending.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = m_pending.left(end);
            m_pending.remove(0, end + 1);
            return line;
        }
        if (m_output < 0)
            return std::nullopt;
        pollfd watched{m_output, POLLIN, 0};
        // An unlimited deadline has -1 milliseconds left, which poll() also takes as no limit.
        const int ready = ::poll(&watched, 1, static_cast<int>(timeout.remainingTime()));
        if (ready == 0)
            return std::nullopt;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        char chunk[512];
        const ssize_t received = ::read(m_output, chunk, sizeof chunk);
        // A last line without its '\n' is not returned; it stays in m_pending.
        if (received <= 0)
            return std::nullopt;
        m_pending.append(chunk, received);
    }
}

quint16 ChildProcess::readPort(QDeadlineTimer timeout)
{
    const std::optional<QByteArray> said = readLine(timeout);
    bool valid = false;
    // toUShort() refuses what does not fit 16 bits, so "70000" gives 0 just as "abc" does.
    const quint16 port = said ? said->trimmed().toUShort(&valid) : 0;
    return valid ? port : 0;
}

void ChildProcess::closeDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}
