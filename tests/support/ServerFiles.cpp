/*
 * Confines file creation to a root folder. Both creating functions take their host path from
 * pathBelowRoot, so a path that climbs out is refused before the disk is touched.
 */
#include "support/ServerFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

QString pathBelowRoot(const QString& root, const QString& relPath)
{
    const QString cleaned = QDir::cleanPath(relPath);
    // The test runs on the cleaned text: "a/../b" becomes "b" and passes, while "a/../../b"
    // becomes "../b" and is refused.
    if (cleaned.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned == QLatin1String("..")
        || cleaned.startsWith(QLatin1String("../")))
        throw std::runtime_error("not a path below the server's root: " + relPath.toStdString());
    return root + QLatin1Char('/') + cleaned;
}

QString writeBelowRoot(const QString& root, const QString& relPath, const QByteArray& bytes)
{
    const QString path = pathBelowRoot(root, relPath);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // flush() pushes out QFile's buffer, so a late write error is also reported here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

QString mkdirBelowRoot(const QString& root, const QString& relPath)
{
    const QString path = pathBelowRoot(root, relPath);
    if (!QDir().mkpath(path))
        throw std::runtime_error("cannot create the folder " + path.toStdString());
    return path;
}
