#include "platform/Registry.h"

#include "platform/Device.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

// ---- the registry file of one hive, in memory ----------------------------------------------

struct Value {
    QString name;            // empty: the key's default value ("@" in the file)
    std::uint32_t type = 0;
    QByteArray data;
};

struct Key {
    QString path;            // the full path, hive name first, as in the file's section header
    QList<Value> values;
};

struct HiveFile {
    QList<Key> keys;
};

QString hiveName(Hive hive)
{
    return hive == Hive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                     : QStringLiteral("HKEY_LOCAL_MACHINE");
}

// A key path with empty components dropped: "\Software\\Zenda\" becomes "Software\Zenda".
QString normalizeKeyPath(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

bool samePath(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Every change of a hive is a read-modify-write of its file; one lock keeps two threads of this
// process from interleaving theirs.
std::mutex& registryLock()
{
    static std::mutex lock;
    return lock;
}

// ---- reading -------------------------------------------------------------------------------

// Reads a quoted text starting at `at` (which holds the opening quote); \\ and \" are escapes.
// On success `at` is just past the closing quote.
std::optional<QString> readQuoted(const QString& line, qsizetype& at)
{
    if (at >= line.size() || line[at] != u'"')
        return std::nullopt;
    QString text;
    for (++at; at < line.size(); ++at) {
        const QChar c = line[at];
        if (c == u'"') {
            ++at;
            return text;
        }
        if (c == u'\\' && at + 1 < line.size())
            ++at;
        text.append(line[at]);
    }
    return std::nullopt;
}

std::optional<QByteArray> readHexBytes(QStringView text)
{
    QByteArray bytes;
    for (QStringView part : text.split(u',')) {
        part = part.trimmed();
        if (part.isEmpty())
            continue;
        bool ok = false;
        const uint byte = part.toUInt(&ok, 16);
        if (!ok || byte > 0xFF)
            return std::nullopt;
        bytes.append(static_cast<char>(byte));
    }
    return bytes;
}

QByteArray stringData(const QString& text)
{
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (const QChar c : text) {
        const char16_t unit = qToLittleEndian(c.unicode());
        data.append(reinterpret_cast<const char*>(&unit), 2);
    }
    data.append(2, '\0');
    return data;
}

QByteArray dwordData(std::uint32_t value)
{
    const std::uint32_t little = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&little), 4);
}

// Parses the data part of a value line ("..." / dword:... / hex:... / hex(N):...).
std::optional<Value> readValueData(QStringView data)
{
    Value value;
    if (data.startsWith(u'"')) {
        qsizetype at = 0;
        const QString text = data.toString();
        const std::optional<QString> quoted = readQuoted(text, at);
        if (!quoted)
            return std::nullopt;
        value.type = static_cast<std::uint32_t>(ValueType::String);
        value.data = stringData(*quoted);
        return value;
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        bool ok = false;
        const std::uint32_t number = data.mid(6).trimmed().toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        value.type = static_cast<std::uint32_t>(ValueType::Dword);
        value.data = dwordData(number);
        return value;
    }
    if (data.startsWith(u"hex:", Qt::CaseInsensitive)) {
        value.type = static_cast<std::uint32_t>(ValueType::Binary);
        data = data.mid(4);
    } else if (data.startsWith(u"hex(", Qt::CaseInsensitive)) {
        const qsizetype close = data.indexOf(u"):");
        bool ok = false;
        value.type = close < 0 ? 0 : data.mid(4, close - 4).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        data = data.mid(close + 2);
    } else {
        return std::nullopt;
    }
    const std::optional<QByteArray> bytes = readHexBytes(data);
    if (!bytes)
        return std::nullopt;
    value.data = *bytes;
    return value;
}

// Parses `"Name"=data` or `@=data`; anything else is not a value line.
std::optional<Value> readValueLine(const QString& line)
{
    qsizetype at = 0;
    QString name;
    if (line.startsWith(u'@')) {
        at = 1;
    } else {
        const std::optional<QString> quoted = readQuoted(line, at);
        if (!quoted)
            return std::nullopt;
        name = *quoted;
    }
    while (at < line.size() && line[at].isSpace())
        ++at;
    if (at >= line.size() || line[at] != u'=')
        return std::nullopt;
    std::optional<Value> value = readValueData(QStringView(line).mid(at + 1).trimmed());
    if (value)
        value->name = name;
    return value;
}

void storeValue(Key& key, Value value)
{
    for (Value& existing : key.values) {
        if (samePath(existing.name, value.name)) {
            existing = std::move(value);
            return;
        }
    }
    key.values.append(std::move(value));
}

Key* findKey(HiveFile& hive, const QString& fullPath)
{
    for (Key& key : hive.keys) {
        if (samePath(key.path, fullPath))
            return &key;
    }
    return nullptr;
}

// The text of `file` as a hive. A missing file is an empty hive; lines that are not a section
// header or a value of a section are ignored, so a hand-edited file still loads.
std::optional<HiveFile> loadHive(const QString& fileName)
{
    HiveFile hive;
    QFile file(fileName);
    if (!file.exists())
        return hive;
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    Key* section = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i].trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString path = normalizeKeyPath(line.mid(1, line.size() - 2));
            section = nullptr;
            if (path.startsWith(u'-') || path.isEmpty())
                continue;   // a deletion entry of an export: nothing to keep
            section = findKey(hive, path);
            if (!section) {
                hive.keys.append(Key{path, {}});
                section = &hive.keys.last();
            }
            continue;
        }
        // Long hex data may run on over lines that end in a backslash.
        static const QRegularExpression hexValue(
            QStringLiteral(R"(^("(?:[^"\\]|\\.)*"|@)\s*=\s*hex)"),
            QRegularExpression::CaseInsensitiveOption);
        if (hexValue.match(line).hasMatch()) {
            while (line.endsWith(u'\\') && i + 1 < lines.size()) {
                line.chop(1);
                line += lines[++i].trimmed();
            }
        }
        if (!section)
            continue;
        if (std::optional<Value> value = readValueLine(line))
            storeValue(*section, std::move(*value));
    }
    return hive;
}

// ---- writing -------------------------------------------------------------------------------

QString quoted(const QString& text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    return out + u'"';
}

// The text of string data that can be written as "text": UTF-16 ending in its one terminator,
// no control characters, nothing that UTF-8 cannot carry. Other data is written as hex(1).
std::optional<QString> writableText(const QByteArray& data)
{
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    QString text;
    for (qsizetype at = 0; at + 2 < data.size(); at += 2) {
        const char16_t unit = qFromLittleEndian<char16_t>(data.constData() + at);
        if (unit < 0x20 || unit == 0x7F)
            return std::nullopt;
        text.append(QChar(unit));
    }
    if (data.endsWith(QByteArray(2, '\0')) && QString::fromUtf8(text.toUtf8()) == text)
        return text;
    return std::nullopt;
}

QString hexBytes(const QByteArray& data)
{
    QStringList parts;
    parts.reserve(data.size());
    for (const char byte : data)
        parts.append(QStringLiteral("%1").arg(static_cast<unsigned char>(byte), 2, 16, QLatin1Char('0')));
    return parts.join(u',');
}

QString valueLine(const Value& value)
{
    const QString name = value.name.isEmpty() ? QStringLiteral("@") : quoted(value.name);
    if (value.type == static_cast<std::uint32_t>(ValueType::String)) {
        if (const std::optional<QString> text = writableText(value.data))
            return name + u'=' + quoted(*text);
    }
    if (value.type == static_cast<std::uint32_t>(ValueType::Dword) && value.data.size() == 4) {
        const std::uint32_t number = qFromLittleEndian<std::uint32_t>(value.data.constData());
        return name + QStringLiteral("=dword:%1").arg(number, 8, 16, QLatin1Char('0'));
    }
    if (value.type == static_cast<std::uint32_t>(ValueType::Binary))
        return name + QStringLiteral("=hex:") + hexBytes(value.data);
    return name + QStringLiteral("=hex(%1):").arg(value.type, 0, 16) + hexBytes(value.data);
}

// Writes the whole hive to a sibling file and renames it over `fileName`.
bool saveHive(const QString& fileName, const HiveFile& hive)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QString text = QStringLiteral("REGEDIT4\n");
    for (const Key& key : hive.keys) {
        text += QStringLiteral("\n[") + key.path + QStringLiteral("]\n");
        for (const Value& value : key.values)
            text += valueLine(value) + u'\n';
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString fullPath(Hive hive, const QString& path)
{
    return path.isEmpty() ? hiveName(hive) : hiveName(hive) + u'\\' + path;
}

// A key exists when it has a section of its own, when a key below it has one (its parents
// exist with it), or when it is the hive itself.
bool keyExists(const HiveFile& hive, const QString& full, bool isHiveRoot)
{
    if (isHiveRoot)
        return true;
    const QString prefix = full + u'\\';
    for (const Key& key : hive.keys) {
        if (samePath(key.path, full) || key.path.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace

RegistryKey::RegistryKey(QString file, Hive hive, QString path)
    : m_file(std::move(file))
    , m_hive(hive)
    , m_path(std::move(path))
{
}

std::optional<RegistryKey> RegistryKey::open(const Device& device, Hive hive, const QString& path,
                                             bool create)
{
    const QString file = device.hostPath(QStringLiteral("\\Windows\\Registry\\") + hiveName(hive)
                                         + QStringLiteral(".reg"));
    const QString keyPath = normalizeKeyPath(path);
    const QString full = fullPath(hive, keyPath);
    std::lock_guard guard(registryLock());
    std::optional<HiveFile> contents = loadHive(file);
    if (!contents)
        return std::nullopt;
    if (!keyExists(*contents, full, keyPath.isEmpty())) {
        if (!create)
            return std::nullopt;
        contents->keys.append(Key{full, {}});
        if (!saveHive(file, *contents))
            return std::nullopt;
    }
    return RegistryKey(file, hive, keyPath);
}

bool RegistryKey::query(const QString& name, void* buffer, std::uint32_t bufferSize,
                        std::uint32_t* dataSize, ValueType* type) const
{
    std::optional<HiveFile> contents;
    {
        std::lock_guard guard(registryLock());
        contents = loadHive(m_file);
    }
    if (!contents)
        return false;
    const Key* key = findKey(*contents, fullPath(m_hive, m_path));
    if (!key)
        return false;
    for (const Value& value : key->values) {
        if (!samePath(value.name, name))
            continue;
        if (static_cast<std::uint64_t>(value.data.size()) > bufferSize)
            return false;
        if (!value.data.isEmpty())
            std::memcpy(buffer, value.data.constData(), static_cast<std::size_t>(value.data.size()));
        if (dataSize)
            *dataSize = static_cast<std::uint32_t>(value.data.size());
        if (type)
            *type = static_cast<ValueType>(value.type);
        return true;
    }
    return false;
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
    return setRaw(name, ValueType::Dword, dwordData(value));
}

bool RegistryKey::setString(const QString& name, const QString& value)
{
    return setRaw(name, ValueType::String, stringData(value));
}

bool RegistryKey::setRaw(const QString& name, ValueType type, const QByteArray& data)
{
    std::lock_guard guard(registryLock());
    std::optional<HiveFile> contents = loadHive(m_file);
    if (!contents)
        return false;
    const QString full = fullPath(m_hive, m_path);
    Key* key = findKey(*contents, full);
    if (!key) {
        // The key was opened, so it exists (perhaps only through a key below it): give it a
        // section of its own now.
        contents->keys.append(Key{full, {}});
        key = &contents->keys.last();
    }
    storeValue(*key, Value{name, static_cast<std::uint32_t>(type), data});
    return saveHive(m_file, *contents);
}

} // namespace platform
