#include "platform/Device.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <stdexcept>

namespace platform {

namespace {

std::optional<Device>& currentSlot()
{
    static std::optional<Device> current;
    return current;
}

// Splits a device path into its components. Both backslash and slash separate (a slash can
// never be part of a name on this machine); empty components and "." are dropped, and ".."
// goes up one component but never above the root, so no device path leads outside the device.
QStringList deviceComponents(const QString& devicePath)
{
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    QStringList components;
    for (const QString& part : devicePath.split(separators, Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!components.isEmpty())
                components.removeLast();
            continue;
        }
        components.append(part);
    }
    return components;
}

// The entry of `folder` that is `name` whatever its case: the exact name when it exists,
// else the first case-insensitive match in name order; nothing when there is none.
std::optional<QString> matchEntry(const QString& folder, const QString& name)
{
    if (QFileInfo::exists(folder + u'/' + name))
        return name;
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return std::nullopt;
}

bool endsWithSeparator(const QString& path)
{
    return path.endsWith(u'\\') || path.endsWith(u'/');
}

} // namespace

Device::Device(QString root)
    : m_root(std::move(root))
{
}

QString Device::locate(const QString& commandLineFolder)
{
    if (!commandLineFolder.isEmpty())
        return commandLineFolder;
    const QString fromEnvironment = qEnvironmentVariable("TIDEWINDER_DEVICE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QLatin1String("/.local/share");
    return dataHome + QLatin1String("/Tidewinder/device");
}

std::optional<Device> Device::open(const QString& hostFolder)
{
    if (hostFolder.isEmpty())
        return std::nullopt;
    const QString root = QDir::cleanPath(QDir(hostFolder).absolutePath());
    const QFileInfo info(root);
    if (info.exists()) {
        if (!info.isDir())
            return std::nullopt;
        return Device(root);
    }
    // A new device is bare: its root and \Windows. The program's own data folder is the
    // installation's to create.
    if (!QDir().mkpath(root + QLatin1String("/Windows")))
        return std::nullopt;
    return Device(root);
}

const Device& Device::current()
{
    std::optional<Device>& slot = currentSlot();
    if (!slot)
        throw std::logic_error("no device has been set");
    return *slot;
}

void Device::setCurrent(const Device& device)
{
    currentSlot() = device;
}

QString Device::hostPath(const QString& devicePath) const
{
    QString path = m_root;
    bool existing = true;
    for (const QString& component : deviceComponents(devicePath)) {
        if (existing) {
            if (const std::optional<QString> entry = matchEntry(path, component)) {
                path += u'/' + *entry;
                continue;
            }
            existing = false;
        }
        path += u'/' + component;
    }
    if (endsWithSeparator(devicePath))
        path += u'/';
    return path;
}

namespace {

// Wildcard match, case-insensitive: * any run of characters, ? exactly one.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starAt = -1;
    qsizetype starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size()
                   && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (starAt >= 0) {
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

// As on the handheld, a pattern ending in ".*" also matches a name without an extension,
// so "*.*" matches every name.
bool patternMatches(const QString& pattern, const QString& name)
{
    if (wildcardMatch(pattern, name))
        return true;
    return pattern.endsWith(QLatin1String(".*")) && !name.contains(u'.')
        && wildcardMatch(pattern, QString(name + u'.'));
}

} // namespace

FileSearch::FileSearch(const Device& device)
    : m_device(device)
{
}

FileSearch::~FileSearch() = default;

std::optional<FoundFile> FileSearch::first(const QString& pattern)
{
    close();
    static const QRegularExpression separators(QStringLiteral("[\\\\/]"));
    const qsizetype split = pattern.lastIndexOf(separators);
    const QString folderPart = split < 0 ? QString() : pattern.left(split + 1);
    const QString namePattern = pattern.mid(split + 1);
    if (namePattern.isEmpty() || namePattern == QLatin1String(".")
        || namePattern == QLatin1String(".."))
        return std::nullopt;

    m_folder = m_device.hostPath(folderPart.isEmpty() ? QStringLiteral("\\") : folderPart);
    const QStringList entries = QDir(m_folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        if (patternMatches(namePattern, entry))
            m_pending.append(entry);
    }
    return next();
}

std::optional<FoundFile> FileSearch::next()
{
    while (!m_pending.isEmpty()) {
        const QString name = m_pending.takeFirst();
        const QFileInfo info(QDir(m_folder).filePath(name));
        if (!info.exists())
            continue;   // removed since the search started
        FoundFile found;
        found.name = name;
        found.isDirectory = info.isDir();
        found.size = found.isDirectory ? 0 : static_cast<std::uint64_t>(info.size());
        return found;
    }
    return std::nullopt;
}

void FileSearch::close()
{
    m_pending.clear();
    m_folder.clear();
}

} // namespace platform
