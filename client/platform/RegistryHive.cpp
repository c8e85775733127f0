#include "platform/RegistryHive.h"

#include "platform/AnsiCodePage.h"

#include <QStringList>
#include <QtEndian>
#include <optional>

namespace platform {

namespace {

QString folded(const QString& text)
{
    return text.toCaseFolded();
}

// A key path with empty components dropped: "\\Software\\\\Zenda\\" becomes "Software\\Zenda".
QString normalizeKeyPath(const QString& path)
{
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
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

// Parses the data part of a value line ("..." / dword:... / hex:... / hex(N):...).
std::optional<RegistryValue> readValueData(QStringView data)
{
    RegistryValue value;
    if (data.startsWith(u'"')) {
        qsizetype at = 0;
        const QString text = data.toString();
        const std::optional<QString> quoted = readQuoted(text, at);
        if (!quoted)
            return std::nullopt;
        value.type = static_cast<std::uint32_t>(ValueType::String);
        value.data = registryStringData(*quoted);
        return value;
    }
    if (data.startsWith(u"dword:", Qt::CaseInsensitive)) {
        bool ok = false;
        const std::uint32_t number = data.mid(6).trimmed().toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        value.type = static_cast<std::uint32_t>(ValueType::Dword);
        value.data = registryDwordData(number);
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

// Reads the `"Name"=` or `@=` that opens a value line. On success `at` is just past the '='.
std::optional<QString> readValueName(const QString& line, qsizetype& at)
{
    at = 0;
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
    ++at;
    return name;
}

// Parses `"Name"=data` or `@=data`; anything else is not a value line.
std::optional<RegistryValue> readValueLine(const QString& line)
{
    qsizetype at = 0;
    const std::optional<QString> name = readValueName(line, at);
    if (!name)
        return std::nullopt;
    std::optional<RegistryValue> value = readValueData(QStringView(line).mid(at).trimmed());
    if (value)
        value->name = *name;
    return value;
}

// Where the line that starts at `at` ends: just past its line feed, or the end of the text.
qsizetype lineEnd(const QByteArray& text, qsizetype at)
{
    const qsizetype feed = text.indexOf('\n', at);
    return feed < 0 ? text.size() : feed + 1;
}

// The text of a raw line without its line end, the bytes that are not UTF-8 kept as escapes.
QString lineText(const QByteArray& raw)
{
    QByteArrayView bytes(raw);
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return ansiToWide(bytes.toByteArray()).trimmed();
}

QByteArray lineEndOf(const QByteArray& raw)
{
    return raw.endsWith("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

bool isBlank(const QByteArray& raw)
{
    return raw.trimmed().isEmpty();
}

// A value written as hex data, which may run on over lines that end in a backslash. Read like a
// value line rather than with a regular expression: the text keeps bytes that are not UTF-8 as
// lone surrogates, and QRegularExpression matches nothing in text that is not valid UTF-16.
bool startsHexValue(const QString& line)
{
    qsizetype at = 0;
    return readValueName(line, at) && QStringView(line).mid(at).trimmed().startsWith(u"hex", Qt::CaseInsensitive);
}

// A hex value whose last line ends in a backslash: the file ended where the value went on.
bool continuesAtEnd(const QByteArray& raw)
{
    const QByteArray lastLine = raw.mid(raw.lastIndexOf('\n', raw.size() - 2) + 1);
    return startsHexValue(lineText(raw)) && lineText(lastLine).endsWith(u'\\');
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

QString valueLine(const RegistryValue& value)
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

QByteArray encodedLine(const RegistryValue& value, const QByteArray& end)
{
    return wideToAnsi(valueLine(value)) + end;
}

} // namespace

QByteArray registryStringData(const QString& text)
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

QByteArray registryDwordData(std::uint32_t value)
{
    const std::uint32_t little = qToLittleEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&little), 4);
}

RegistryHive::RegistryHive()
    : m_sections{Section{{QByteArrayLiteral("REGEDIT4\n")}, QByteArrayLiteral("\n")}}
{
}

RegistryHive RegistryHive::parse(const QByteArray& text)
{
    RegistryHive hive;
    hive.m_sections = {Section{{}, QByteArrayLiteral("\n")}};
    qsizetype key = -1;
    qsizetype at = 0;
    while (at < text.size()) {
        qsizetype end = lineEnd(text, at);
        QByteArray raw = text.mid(at, end - at);
        QString line = lineText(raw);
        if (at == 0)
            hive.m_sections.first().lineEnd = lineEndOf(raw);
        at = end;
        // A hex value runs on while its last line read ends in a backslash. The joined text may
        // end in one still, when that line ended in two; that does not take the next line.
        if (startsHexValue(line)) {
            for (bool continued = line.endsWith(u'\\'); continued && at < text.size();) {
                end = lineEnd(text, at);
                const QByteArray more = text.mid(at, end - at);
                const QString moreText = lineText(more);
                raw += more;
                line.chop(1);
                line += moreText;
                continued = moreText.endsWith(u'\\');
                at = end;
            }
        }
        hive.readLine(raw, line, key);
    }
    return hive;
}

void RegistryHive::readLine(const QByteArray& raw, const QString& line, qsizetype& key)
{
    if (line.startsWith(u'[') && line.endsWith(u']')) {
        const QString path = normalizeKeyPath(line.mid(1, line.size() - 2));
        m_sections.append(Section{{raw}, lineEndOf(raw)});
        // A deletion entry of an export ("[-...]") names no key to keep.
        key = path.startsWith(u'-') || path.isEmpty() ? -1 : &keyFor(path, m_sections.size() - 1) - m_keys.constData();
        return;
    }
    Section& section = m_sections.last();
    section.lines.append(raw);
    if (key < 0)
        return;
    if (std::optional<RegistryValue> value = readValueLine(line)) {
        const QString name = folded(value->name);
        m_keys[key].values.insert(name,
                                  StoredValue{std::move(*value), m_sections.size() - 1, section.lines.size() - 1});
    }
}

QByteArray RegistryHive::text() const
{
    QByteArray out;
    for (const Section& section : m_sections) {
        for (const QByteArray& line : section.lines) {
            if (!out.isEmpty() && !out.endsWith('\n'))
                out += section.lineEnd;
            out += line;
        }
    }
    return out;
}

RegistryHive::Key* RegistryHive::findKey(const QString& path)
{
    const auto found = m_keyIndex.constFind(folded(path));
    return found == m_keyIndex.cend() ? nullptr : &m_keys[*found];
}

const RegistryHive::Key* RegistryHive::findKey(const QString& path) const
{
    const auto found = m_keyIndex.constFind(folded(path));
    return found == m_keyIndex.cend() ? nullptr : &m_keys[*found];
}

RegistryHive::Key& RegistryHive::keyFor(const QString& path, qsizetype section)
{
    if (Key* key = findKey(path))
        return *key;
    m_keyIndex.insert(folded(path), m_keys.size());
    m_keys.append(Key{path, section, {}});
    for (qsizetype slash = path.indexOf(u'\\'); slash >= 0; slash = path.indexOf(u'\\', slash + 1))
        m_parents.insert(folded(path.left(slash)));
    return m_keys.last();
}

bool RegistryHive::hasKey(const QString& path) const
{
    const QString key = folded(normalizeKeyPath(path));
    return m_keyIndex.contains(key) || m_parents.contains(key);
}

void RegistryHive::addKey(const QString& path)
{
    const QString normal = normalizeKeyPath(path);
    if (findKey(normal))
        return;
    const QByteArray end = m_sections.first().lineEnd;
    m_sections.append(Section{{end + '[' + wideToAnsi(normal) + ']' + end}, end});
    keyFor(normal, m_sections.size() - 1);
}

const RegistryValue* RegistryHive::value(const QString& path, const QString& name) const
{
    const Key* key = findKey(normalizeKeyPath(path));
    if (!key)
        return nullptr;
    const auto found = key->values.constFind(folded(name));
    return found == key->values.cend() ? nullptr : &found->value;
}

void RegistryHive::setValue(const QString& path, const RegistryValue& value)
{
    addKey(path);
    Key& key = *findKey(normalizeKeyPath(path));
    const QString name = folded(value.name);
    const auto found = key.values.find(name);
    if (found != key.values.end()) {
        QByteArray& line = m_sections[found->section].lines[found->line];
        line = encodedLine(value, lineEndOf(line));
        found->value = value;
        return;
    }
    // After the section's last line that is not blank, so that a blank line before the next
    // section stays where it is.
    Section& section = m_sections[key.section];
    qsizetype at = section.lines.size();
    while (at > 1 && isBlank(section.lines[at - 1]))
        --at;
    // A hex value that the file leaves continued at its very end would run on into the new
    // line: a blank line ends it, as it does for a section added behind it.
    if (continuesAtEnd(section.lines[at - 1]))
        section.lines.insert(at++, section.lineEnd);
    section.lines.insert(at, encodedLine(value, section.lineEnd));
    key.values.insert(name, StoredValue{value, key.section, at});
}

} // namespace platform
