#include "platform/Device.h"

#include "platform/AnsiCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace platform {

namespace {

std::optional<Device>& currentSlot()
{
    static std::optional<Device> current;
    return current;
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Splits a device path into its components. Both backslash and slash separate (a slash can
// never be part of a name on this machine); empty components and "." are dropped, and ".."
// goes up one component but never above the root, so no device path leads outside the device.
// (Split by hand: a name may hold code units that are not valid UTF-16, the escaped bytes of
// the ANSI code page, and Qt's regular expressions match nothing in such a text.)
QStringList deviceComponents(const QString& devicePath)
{
    QStringList components;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= devicePath.size(); ++at) {
        if (at < devicePath.size() && !isSeparator(devicePath[at]))
            continue;
        const QString part = devicePath.mid(start, at - start);
        start = at + 1;
        if (part.isEmpty() || part == QLatin1String("."))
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

// The bytes that store a device name on this machine. A NUL would end the name early in
// every system call, so it is stored as '?', as the code page stores a unit it cannot carry.
std::string storedName(const QString& name)
{
    QByteArray bytes = wideToAnsi(name);
    bytes.replace('\0', '?');
    return bytes.toStdString();
}

QString deviceName(const std::string& stored)
{
    return ansiToWide(QByteArray::fromStdString(stored));
}

// The entry of `folder` that is `name` whatever its case: the exact name when it exists,
// else the first case-insensitive match in name order; nothing when there is none.
std::optional<std::string> matchEntry(const std::filesystem::path& folder, const QString& name)
{
    const std::string exact = storedName(name);
    std::error_code error;
    if (std::filesystem::exists(folder / exact, error))
        return exact;
    std::optional<std::string> match;
    QString matchName;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string stored = it->path().filename().native();
        const QString entry = deviceName(stored);
        if (entry.compare(name, Qt::CaseInsensitive) == 0
            && (!match || entry.compare(matchName, Qt::CaseSensitive) < 0)) {
            match = stored;
            matchName = entry;
        }
    }
    return match;
}

// Appends the entry `name` to `path`: the existing entry it matches while every component so
// far exists, else the name as written.
void appendEntry(std::filesystem::path& path, const QString& name, bool& existing)
{
    if (existing) {
        if (const std::optional<std::string> entry = matchEntry(path, name)) {
            path /= *entry;
            return;
        }
        existing = false;
    }
    path /= storedName(name);
}

bool endsWithSeparator(const QString& path)
{
    return !path.isEmpty() && isSeparator(path.back());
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

std::filesystem::path Device::nativePath(const QString& devicePath) const
{
    std::filesystem::path path(QFile::encodeName(m_root).toStdString());
    bool existing = true;
    for (const QString& component : deviceComponents(devicePath))
        appendEntry(path, component, existing);
    if (endsWithSeparator(devicePath))
        path += '/';
    return path;
}

std::optional<std::filesystem::path> Device::nativePath(const QString& folderPath, const QString& name) const
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/')
        || name.contains(QChar(u'\0')))
        return std::nullopt;
    std::filesystem::path path = nativePath(folderPath);
    bool existing = true; // in a folder that does not exist no entry matches
    appendEntry(path, name, existing);
    return path;
}

QString Device::hostPath(const QString& devicePath) const
{
    return QFile::decodeName(QByteArray::fromStdString(nativePath(devicePath).native()));
}

bool Device::sameEntry(const std::filesystem::path& path, const QString& devicePath) const
{
    const std::filesystem::path entry = nativePath(devicePath);
    return entry.parent_path() == path.parent_path()
           && deviceName(entry.filename().native()).compare(deviceName(path.filename().native()), Qt::CaseInsensitive)
                  == 0;
}

bool Device::removeFile(const QString& devicePath) const
{
    return ::unlink(nativePath(devicePath).c_str()) == 0;
}

bool Device::renameFile(const QString& from, const QString& to) const
{
    const std::filesystem::path source = nativePath(from);
    const std::filesystem::path target = nativePath(to);
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot be asked not to replace: look first.
    if (errno != EINVAL)
        return false;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error)) || error)
        return false;
    return ::rename(source.c_str(), target.c_str()) == 0;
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
        } else if (p < pattern.size() && (pattern[p] == u'?' || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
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
    qsizetype split = pattern.size() - 1;
    while (split >= 0 && !isSeparator(pattern[split]))
        --split;
    const QString folderPart = pattern.left(split + 1);
    const QString namePattern = pattern.mid(split + 1);
    if (namePattern.isEmpty() || namePattern == QLatin1String(".") || namePattern == QLatin1String(".."))
        return std::nullopt;

    m_folder = m_device.nativePath(folderPart.isEmpty() ? QStringLiteral("\\") : folderPart);
    std::error_code error;
    for (std::filesystem::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        Entry entry;
        entry.stored = it->path().filename().native();
        entry.name = deviceName(entry.stored);
        if (patternMatches(namePattern, entry.name))
            m_pending.push_back(std::move(entry));
    }
    std::sort(m_pending.begin(), m_pending.end(), [](const Entry& a, const Entry& b) {
        const int order = a.name.compare(b.name, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a.name < b.name;
    });
    return next();
}

std::optional<FoundFile> FileSearch::next()
{
    while (!m_pending.empty()) {
        const Entry entry = std::move(m_pending.front());
        m_pending.pop_front();
        const std::filesystem::path path = m_folder / entry.stored;
        std::error_code error;
        const std::filesystem::file_status status = std::filesystem::status(path, error);
        if (error || !std::filesystem::exists(status))
            continue; // removed since the search started
        FoundFile found;
        found.name = entry.name;
        found.isDirectory = std::filesystem::is_directory(status);
        if (!found.isDirectory) {
            const std::uintmax_t size = std::filesystem::file_size(path, error);
            found.size = error ? 0 : static_cast<std::uint64_t>(size);
        }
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
