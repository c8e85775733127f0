#include "platform/DialUp.h"

#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

QString nmcli()
{
    return QStandardPaths::findExecutable(QStringLiteral("nmcli"));
}

// nmcli's terse output escapes ':' as "\:" and '\' as "\\".
QString unescapeTerse(const QString& field)
{
    QString text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // The character after a backslash is taken as it stands, so a\:b becomes a:b; a lone
        // backslash at the end of the field is kept.
        if (field[i] == u'\\' && i + 1 < field.size())
            ++i;
        text += field[i];
    }
    return text;
}

} // namespace

QStringList dialUpEntries()
{
    QStringList entries;
    DialUpLookup lookup([&entries](const QStringList& answer) { entries = answer; });
    lookup.wait(kDialUpTimeoutMs);
    return entries;
}

DialUpLookup::DialUpLookup(std::function<void(const QStringList&)> answer)
    : m_answer(std::move(answer))
{
    const QString program = nmcli();
    if (program.isEmpty()) {
        QTimer::singleShot(0, &m_timeout, [this] { give({}); });
        return;
    }
    m_process = std::make_unique<QProcess>();
    QObject::connect(m_process.get(), &QProcess::finished, &m_timeout,
                     [this](int exitCode, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || exitCode != 0) {
                             give({});
                             return;
                         }
                         QStringList entries;
                         const QString output = QString::fromUtf8(m_process->readAllStandardOutput());
                         for (const QString& line : output.split(u'\n', Qt::SkipEmptyParts))
                             entries << unescapeTerse(line);
                         give(entries);
                     });
    QObject::connect(m_process.get(), &QProcess::errorOccurred, &m_timeout, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            give({});
    });
    m_timeout.setSingleShot(true);
    QObject::connect(&m_timeout, &QTimer::timeout, &m_timeout, [this] {
        m_process->kill();
        give({});
    });
    m_timeout.start(kDialUpTimeoutMs);
    m_process->start(program, {QStringLiteral("-t"), QStringLiteral("-f"), QStringLiteral("NAME"),
                               QStringLiteral("connection"), QStringLiteral("show")});
}

DialUpLookup::~DialUpLookup()
{
    // Set before the kill, because waitForFinished() emits finished, whose handler would otherwise
    // run the callback during destruction.
    m_answered = true;
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished();
    }
}

bool DialUpLookup::wait(int ms)
{
    if (!m_answered && m_process && m_process->state() != QProcess::NotRunning && !m_process->waitForFinished(ms)
        && ms >= kDialUpTimeoutMs) {
        m_process->kill();
        give({});
    }
    if (!m_answered && !m_process)
        give({});
    return m_answered;
}

void DialUpLookup::give(const QStringList& entries)
{
    if (m_answered)
        return;
    // Marked before the callback runs, so that a wait() made from it returns true without
    // answering twice.
    m_answered = true;
    m_timeout.stop();
    m_answer(entries);
}

void startDialUp(const QString& entryName)
{
    const QString program = nmcli();
    if (program.isEmpty())
        return;
    QProcess::startDetached(program,
                            {QStringLiteral("connection"), QStringLiteral("up"), QStringLiteral("id"), entryName});
}

} // namespace platform
