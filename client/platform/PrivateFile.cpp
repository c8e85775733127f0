/*
 * Replaces a file in one step: the new bytes are written and synced under a temporary name, and
 * the rename comes last, so a reader opens either the old content or the complete new one.
 */
#include "platform/PrivateFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace platform {

namespace {

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    qsizetype left = bytes.size();
    // A write may take only part of the bytes, so the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t written = ::write(fd, at, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        left -= written;
    }
    return true;
}

} // namespace

bool writePrivateFile(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    QByteArray sibling = target + ".XXXXXX";
    const int fd = ::mkostemp(sibling.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return false;
    // The sync comes before the rename; otherwise a crash could leave the target's name on
    // incomplete data.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(sibling.constData(), target.constData()) == 0)
        return true;
    ::unlink(sibling.constData());
    return false;
}

} // namespace platform
