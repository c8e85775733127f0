/*
 * Maps the device's backslash paths onto a folder of this machine and creates folders and
 * shortcuts there. The creating methods go through hostPath() first, and a path it rejects makes
 * them return false before the disk is touched. No lookup is remembered, so each call sees the
 * folders as they are then.
 */
#include "Device.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace gangway {

namespace {

// The entry of `folder` that `name` stands for: the exact name when it exists, else the
// first whose name differs only in case.
std::optional<QString> findEntry(const QString& folder, const QString& name)
{
    const QDir dir(folder);
    // The exact name goes first so that, where this machine holds both "Foo" and "foo", each can
    // still be reached.
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries
        = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

} // namespace

Device::Device(QString root)
    : m_root(std::move(root))
{
}

std::optional<QString> Device::hostPath(const QString& devicePath) const
{
    if (!devicePath.startsWith(QLatin1Char('\\')))
        return std::nullopt;
    // Splitting at "/" as well keeps a part such as "a/.." from slipping past the test for ".."
    // below.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const QStringList parts = devicePath.split(separators, Qt::SkipEmptyParts);
    QString path = m_root;
    bool matching = true;
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return std::nullopt;
        QString name = part;
        if (matching) {
            // With only Windows on disk, \windows\New\x becomes Windows/New/x below the root: once
            // New is not found, nothing under it can exist, so the lookups stop.
            if (const auto found = findEntry(path, part))
                name = *found;
            else
                matching = false;
        }
        path += QLatin1Char('/') + name;
    }
    return path;
}

QString Device::programsFolder() const
{
    const QString folder = QStringLiteral("\\Windows\\Start Menu\\Programs");
    createPath(folder);
    return folder;
}

bool Device::createDirectory(const QString& devicePath) const
{
    const auto path = hostPath(devicePath);
    return path && QDir().mkdir(*path);
}

bool Device::createPath(const QString& devicePath) const
{
    const auto path = hostPath(devicePath);
    return path && QDir().mkpath(*path);
}

bool Device::createShortcut(const QString& shortcutPath, const QString& targetPath) const
{
    // A shortcut already there under a different case is found by hostPath() and replaced, not
    // doubled.
    const auto path = hostPath(shortcutPath);
    if (!path)
        return false;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // For \Windows\a.exe this gives 14#\Windows\a.exe; the target stays a device path and is not
    // translated.
    const QString text = QString::number(targetPath.size()) + QLatin1Char('#') + targetPath;
    file.write(text.toUtf8());
    return file.commit();
}

} // namespace gangway
