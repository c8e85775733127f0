#pragma once

// What /proc says of this process: a field of its status, its open file descriptors, its
// threads.

#include <QFile>
#include <filesystem>
#include <iterator>

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); 0 when it cannot be read.
inline long statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    }
    return 0;
}

// The peak resident size ("VmHWM") starts again from the present one.
inline void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The entries of /proc/self/`folder`: "fd" for the open file descriptors (the one that reads
// the folder among them), "task" for the threads.
inline long procEntries(const char* folder)
{
    std::error_code error;
    const std::filesystem::directory_iterator entries(std::filesystem::path("/proc/self") / folder, error);
    return error ? 0 : static_cast<long>(std::distance(entries, std::filesystem::directory_iterator()));
}
