#pragma once

// One run of a command-line client that a benchmark compares the engine with: its wall time
// and the CPU time it used; and the files of the client's own that say what it is to do.

#include "CpuTime.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <optional>

struct ClientRun {
    double milliseconds = 0;
    double cpuSeconds = 0;
};

// Runs `program` with `arguments` (its errors go to this program's); nothing when it failed or
// took longer than five minutes.
inline std::optional<ClientRun> runClient(const QString& program, const QStringList& arguments)
{
    constexpr int ClientLimitMs = 300000;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    if (!process.waitForFinished(ClientLimitMs)) {
        process.kill();
        process.waitForFinished();
        return std::nullopt;
    }
    const ClientRun figures{clock.nsecsElapsed() / 1e6, cpuSeconds(RUSAGE_CHILDREN) - cpuBefore};
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return figures;
}

// A text in double quotes for a curl configuration, an lftp script line or an sftp batch file.
inline QString quoted(QString text)
{
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Writes `text` as the whole of the file at `path`, which only its owner may read: it may hold
// a login.
inline bool writePrivateFile(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(text.toUtf8()) >= 0;
}
