#include "platform/Registry.h"

#include "platform/Device.h"

#include "platform/RegistryHive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <map>
#include <mutex>

#include <sys/stat.h>

namespace platform {

namespace {

// The largest hive file that is read: far above what the program and its settings need. A
// larger file is not read, so its keys cannot be opened (the settings keep their defaults)
// and nothing is ever written over it.
constexpr qint64 kMaxHiveBytes = 64 * 1024 * 1024;

QString hiveName(Hive hive)
{
    return hive == Hive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER") : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString fullPath(Hive hive, const QString& path)
{
    const QString key = path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
    return key.isEmpty() ? hiveName(hive) : hiveName(hive) + u'\\' + key;
}

// What tells one version of a file from another: a file replaced by another program (a rename
// gives it a new inode) or written in place (a new change time) is read again.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec changed{};
    timespec modified{};

    static FileStamp of(const QString& fileName)
    {
        FileStamp stamp;
        struct stat info {};
        if (::stat(QFile::encodeName(fileName).constData(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.changed = info.st_ctim;
        stamp.modified = info.st_mtim;
        return stamp;
    }

    bool operator==(const FileStamp& other) const
    {
        const auto same
            = [](const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; };
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
               && same(changed, other.changed) && same(modified, other.modified);
    }
};

// The hives this process has read, each kept parsed with the stamp of the file it came from.
// Every change is written through to the file at once; a hive whose file changed since is
// read again before it is used. One lock keeps two threads of this process apart.
class HiveCache {
public:
    static HiveCache& instance()
    {
        static HiveCache cache;
        return cache;
    }

    std::mutex& lock() { return m_lock; }

    // The hive of `fileName` as the file now holds it (empty when there is no file); nothing
    // when the file cannot be read or is larger than kMaxHiveBytes.
    RegistryHive* hive(const QString& fileName)
    {
        const FileStamp stamp = FileStamp::of(fileName);
        const auto found = m_hives.find(fileName);
        if (found != m_hives.end() && found->second.stamp == stamp)
            return &found->second.hive;
        m_hives.erase(fileName);
        std::optional<RegistryHive> read = load(fileName, stamp);
        if (!read)
            return nullptr;
        return &m_hives.insert_or_assign(fileName, Cached{std::move(*read), stamp}).first->second.hive;
    }

    // Writes the hive of `fileName` to a sibling file and renames it over the file. On failure
    // the hive is read again from the file at its next use.
    bool save(const QString& fileName)
    {
        const auto found = m_hives.find(fileName);
        if (found == m_hives.end())
            return false;
        const bool saved = write(fileName, found->second.hive.text());
        if (saved)
            found->second.stamp = FileStamp::of(fileName);
        else
            m_hives.erase(found);
        return saved;
    }

private:
    struct Cached {
        RegistryHive hive;
        FileStamp stamp;
    };

    static std::optional<RegistryHive> load(const QString& fileName, const FileStamp& stamp)
    {
        if (!stamp.exists)
            return RegistryHive();
        QFile file(fileName);
        if (stamp.size > kMaxHiveBytes || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray text = file.read(kMaxHiveBytes + 1);
        if (text.size() > kMaxHiveBytes)
            return std::nullopt;
        return RegistryHive::parse(text);
    }

    static bool write(const QString& fileName, const QByteArray& text)
    {
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
            return false;
        QSaveFile file(fileName);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit();
    }

    std::mutex m_lock;
    std::map<QString, Cached> m_hives;
};

} // namespace

QString registryFolder()
{
    return QStringLiteral("\\Windows\\Registry\\");
}

RegistryKey::RegistryKey(QString file, QString path)
    : m_file(std::move(file))
    , m_path(std::move(path))
{
}

std::optional<RegistryKey> RegistryKey::open(const Device& device, Hive hive, const QString& path, bool create)
{
    const QString file = device.hostPath(registryFolder() + hiveName(hive) + QStringLiteral(".reg"));
    const QString full = fullPath(hive, path);
    HiveCache& cache = HiveCache::instance();
    std::lock_guard guard(cache.lock());
    RegistryHive* contents = cache.hive(file);
    if (!contents)
        return std::nullopt;
    if (full != hiveName(hive) && !contents->hasKey(full)) {
        if (!create)
            return std::nullopt;
        contents->addKey(full);
        if (!cache.save(file))
            return std::nullopt;
    }
    return RegistryKey(file, full);
}

bool RegistryKey::query(const QString& name, void* buffer, std::uint32_t bufferSize, std::uint32_t* dataSize,
                        ValueType* type) const
{
    HiveCache& cache = HiveCache::instance();
    std::lock_guard guard(cache.lock());
    const RegistryHive* contents = cache.hive(m_file);
    const RegistryValue* value = contents ? contents->value(m_path, name) : nullptr;
    if (!value || static_cast<std::uint64_t>(value->data.size()) > bufferSize)
        return false;
    if (!value->data.isEmpty())
        std::memcpy(buffer, value->data.constData(), static_cast<std::size_t>(value->data.size()));
    if (dataSize)
        *dataSize = static_cast<std::uint32_t>(value->data.size());
    if (type)
        *type = static_cast<ValueType>(value->type);
    return true;
}

std::optional<std::uint32_t> RegistryKey::queryDword(const QString& name, std::uint32_t current) const
{
    unsigned char buffer[4];
    const std::uint32_t little = qToLittleEndian(current);
    std::memcpy(buffer, &little, sizeof buffer);
    if (!query(name, buffer, sizeof buffer))
        return std::nullopt;
    return qFromLittleEndian<std::uint32_t>(buffer);
}

std::optional<QString> RegistryKey::queryString(const QString& name, std::uint32_t bufferBytes) const
{
    QByteArray buffer(static_cast<qsizetype>(bufferBytes), '\0');
    std::uint32_t size = 0;
    if (!query(name, buffer.data(), bufferBytes, &size))
        return std::nullopt;
    QString text;
    for (std::uint32_t at = 0; at + 1 < size; at += 2) {
        const char16_t unit = qFromLittleEndian<char16_t>(buffer.constData() + at);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

bool RegistryKey::setDword(const QString& name, std::uint32_t value)
{
    return setRaw(name, ValueType::Dword, registryDwordData(value));
}

bool RegistryKey::setString(const QString& name, const QString& value)
{
    return setRaw(name, ValueType::String, registryStringData(value));
}

bool RegistryKey::setRaw(const QString& name, ValueType type, const QByteArray& data)
{
    return setValues({RegistryValue{name, static_cast<std::uint32_t>(type), data}});
}

bool RegistryKey::setValues(const QList<RegistryValue>& values)
{
    HiveCache& cache = HiveCache::instance();
    std::lock_guard guard(cache.lock());
    RegistryHive* contents = cache.hive(m_file);
    if (!contents)
        return false;
    // The key was opened, so it exists (perhaps only through a key below it); setting a value
    // gives it a section of its own when it has none.
    for (const RegistryValue& value : values)
        contents->setValue(m_path, value);
    return cache.save(m_file);
}

} // namespace platform
