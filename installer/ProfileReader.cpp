/*
 * Finds one value by loading the whole file and scanning its lines, remembering only whether the
 * current section is the wanted one. Values stay raw bytes, so the caller chooses the decoding.
 */
#include "ProfileReader.h"

#include <QFile>

#include <algorithm>
#include <optional>

namespace gangway {

namespace {

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QByteArray withoutQuotes(const QByteArray& value)
{
    // The size test keeps a lone quote from counting as both ends. Only the outer pair goes.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

std::optional<QByteArray> findValue(const QByteArray& content, const QByteArray& section, const QByteArray& key)
{
    bool inSection = false;
    for (QByteArray line : content.split('\n')) {
        // Trimming also removes the carriage return of a CRLF line ending.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            // An unclosed header still counts: `[Zenda` takes the rest of the line, while
            // `[Zenda]` has its bracket at 6 and takes 5 characters.
            const QByteArray name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            inSection = sameName(name, section);
            continue;
        }
        if (!inSection)
            continue;
        // Only the first equals sign splits the line, so a value may contain more.
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        if (sameName(line.left(equals).trimmed(), key))
            return withoutQuotes(line.mid(equals + 1).trimmed());
    }
    return std::nullopt;
}

} // namespace

QByteArray readProfileString(const QString& file, const QByteArray& section, const QByteArray& key,
                             const QByteArray& defaultValue, int bufferBytes)
{
    QByteArray value = defaultValue;
    QFile input(file);
    if (input.open(QIODevice::ReadOnly)) {
        QByteArray content = input.readAll();
        // A byte order mark left in place would hide a section header on the first line.
        if (content.startsWith("\xEF\xBB\xBF"))
            content.remove(0, 3);
        // A key that is present but empty replaces the default too.
        if (const auto found = findValue(content, section, key))
            value = *found;
    }
    // 8-bit text ends at its first NUL.
    if (const qsizetype nul = value.indexOf('\0'); nul >= 0)
        value.truncate(nul);
    return value.left(std::max(bufferBytes - 1, 0));
}

} // namespace gangway
