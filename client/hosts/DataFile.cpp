#include "hosts/DataFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// How many damaged copies of one file are kept beside it at most.
constexpr int kMaxDamagedCopies = 1000;

// Moves the file to the first free name; returns that name, empty when it could not be moved.
QString moveAside(const QString& path)
{
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const QString name = path + QStringLiteral(".damaged")
            + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
        if (QFile::exists(name))
            continue;
        return QFile::rename(path, name) ? QFileInfo(name).fileName() : QString();
    }
    return {};
}

} // namespace

QString keepDamagedFile(const QString& path, const QString& what)
{
    const QString copy = moveAside(path);
    return copy.isEmpty() ? QStringLiteral("%1 is damaged and could not be kept beside.").arg(what)
                          : QStringLiteral("%1 is damaged; it was kept as %2.").arg(what, copy);
}

