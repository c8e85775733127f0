/*
 * Looks up and stores the default values of keys in registry text files, working on raw lines
 * rather than on a parsed tree. defaultValue() tries the user's file and then the installed ones,
 * reading them again at each call, so outside edits are seen. setDefaultValue() reads the user's
 * file, changes or adds one entry and writes the whole file back. Both directions rely on the same
 * tests for headers and value lines, which must stay in step with what is written.
 */
#include "DesktopRegistry.h"

#include "XdgFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace gangway {

namespace {

const QByteArray kHive = "HKEY_LOCAL_MACHINE";

QList<QByteArray> readLines(const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = input.readAll().split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    // Text that ends in a newline splits into one empty piece too many. Dropping it keeps
    // setDefaultValue(), which adds a final newline, from growing the file by a blank line at each
    // save.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

bool isHeaderOf(const QByteArray& line, const QString& key)
{
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith('[') || !trimmed.endsWith(']'))
        return false;
    const QString name = QString::fromUtf8(trimmed.mid(1, trimmed.size() - 2));
    return name.compare(QString::fromUtf8(kHive) + QLatin1Char('\\') + key, Qt::CaseInsensitive) == 0;
}

bool isDefaultValueLine(const QByteArray& line)
{
    const QByteArray trimmed = line.trimmed();
    return trimmed.startsWith('@') && trimmed.mid(1).trimmed().startsWith('=');
}

// The text of a `@="..."` line, unescaped; nothing for a value that is not text.
std::optional<QByteArray> parseText(const QByteArray& line)
{
    // Cuts at the first "=", which is the one after "@", so a later "=" inside the value survives.
    const QByteArray data = line.mid(line.indexOf('=') + 1).trimmed();
    if (data.size() < 2 || !data.startsWith('"') || !data.endsWith('"'))
        return std::nullopt;
    QByteArray text;
    for (qsizetype i = 1; i < data.size() - 1; ++i) {
        // A backslash gives way to the character after it, so two of them yield one; a backslash
        // right before the closing quote has nothing to escape and is kept.
        if (data[i] == '\\' && i + 1 < data.size() - 1)
            ++i;
        text += data[i];
    }
    return text;
}

QByteArray quoted(const QByteArray& text)
{
    QByteArray data = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            data += '\\';
        data += c;
    }
    return data + '"';
}

// The default value of `key` in `file`, when it is text that fits the query's buffer.
std::optional<QByteArray> defaultValueIn(const QString& file, const QString& key)
{
    bool inKey = false;
    for (const QByteArray& line : readLines(file)) {
        if (line.trimmed().startsWith('[')) {
            inKey = isHeaderOf(line, key);
        } else if (inKey && isDefaultValueLine(line)) {
            const auto text = parseText(line);
            // The first default value under the key decides for this file, even when it is
            // unusable; defaultValue() then goes on to the next file. The terminator takes one
            // byte, so 259 bytes is the longest text accepted.
            if (!text || text->size() >= DesktopRegistry::kValueBufferBytes || text->contains('\0'))
                return std::nullopt;
            return text;
        }
    }
    return std::nullopt;
}

} // namespace

DesktopRegistry::DesktopRegistry(QString file, QStringList installedFiles)
    : m_file(std::move(file))
    , m_installedFiles(std::move(installedFiles))
{
}

DesktopRegistry DesktopRegistry::forUser(const QProcessEnvironment& environment)
{
    return DesktopRegistry(userFile(environment), installedFiles(environment));
}

QString DesktopRegistry::userFile(const QProcessEnvironment& environment)
{
    const QString config = configHome(environment);
    if (config.isEmpty())
        return {};
    return QDir(config).filePath(QStringLiteral("Gangway/registry.reg"));
}

QStringList DesktopRegistry::installedFiles(const QProcessEnvironment& environment)
{
    QStringList folders = dataDirs(environment);
    const QString userData = dataHome(environment);
    if (!userData.isEmpty())
        folders.prepend(userData);
    QStringList files;
    for (const QString& folder : folders)
        files << QDir(folder).filePath(QStringLiteral("gangway/registry.reg"));
    return files;
}

std::optional<QByteArray> DesktopRegistry::defaultValue(const QString& key) const
{
    for (const QString& file : QStringList{m_file} + m_installedFiles) {
        if (auto value = defaultValueIn(file, key))
            return value;
    }
    return std::nullopt;
}

bool DesktopRegistry::setDefaultValue(const QString& key, const QByteArray& value)
{
    // A newline would split the entry over two lines, which the line-based reader could not join
    // again.
    if (value.size() >= kValueBufferBytes || value.contains('\0') || value.contains('\n'))
        return false;
    QList<QByteArray> lines = readLines(m_file);
    if (lines.isEmpty())
        lines = {"REGEDIT4"};
    const QByteArray valueLine = "@=" + quoted(value);

    qsizetype header = -1;
    for (qsizetype i = 0; i < lines.size() && header < 0; ++i) {
        if (isHeaderOf(lines[i], key))
            header = i;
    }
    if (header < 0) {
        lines << QByteArray() << '[' + kHive + '\\' + key.toUtf8() + ']' << valueLine;
    } else {
        // The search ends at the next header, so another key's value is not overwritten. When this
        // key has no default value, the new line goes directly below its header: with the header
        // at index 2 it is inserted at 3.
        qsizetype i = header + 1;
        while (i < lines.size() && !lines[i].trimmed().startsWith('[') && !isDefaultValueLine(lines[i]))
            ++i;
        if (i < lines.size() && isDefaultValueLine(lines[i]))
            lines[i] = valueLine;
        else
            lines.insert(header + 1, valueLine);
    }

    if (!QDir().mkpath(QFileInfo(m_file).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and swaps it in on commit(), so a failed write leaves
    // the old registry in place and comes back as false.
    QSaveFile output(m_file);
    if (!output.open(QIODevice::WriteOnly))
        return false;
    output.write(lines.join('\n') + '\n');
    return output.commit();
}

} // namespace gangway
