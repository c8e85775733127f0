/*
 * Checks the fields that the data files share and moves a damaged file out of the way under a free
 * name. The field checks accept only text that would be written back the same.
 */
#include "hosts/DataFile.h"

#include "hosts/HostStore.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace {

// How many damaged copies of one file are kept beside it at most.
constexpr int kMaxDamagedCopies = 1000;

// Moves the file to the first free name; returns that name, empty when it could not be moved.
QString moveAside(const QString& path)
{
    // The names tried are ".damaged", ".damaged-2" and so on up to ".damaged-1000". A failed
    // rename ends the search, and the file then stays where it is.
    for (int n = 1; n <= kMaxDamagedCopies; ++n) {
        const QString name = path + QStringLiteral(".damaged") + (n == 1 ? QString() : QStringLiteral("-%1").arg(n));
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

bool isStorableHost(const QString& host)
{
    // The round trip through UTF-8 refuses a lone surrogate, which would come back as another
    // character.
    if (host.isEmpty() || host.size() > kHostFieldLimit || QString::fromUtf8(host.toUtf8()) != host)
        return false;
    // Whole code points are tested, so a surrogate pair counts as one character.
    const QList<uint> characters = host.toUcs4();
    return std::all_of(characters.begin(), characters.end(),
                       [](uint c) { return QChar::isPrint(c) && !QChar::isSpace(c); });
}

std::optional<std::uint16_t> parsePortField(const QByteArray& field)
{
    if (field.isEmpty() || field.size() > 5
        || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const uint port = field.toUInt();
    // Five digits can reach 99999, hence the range test; "021" reads as 21 and fails the
    // comparison.
    if (port > 0xFFFF || QByteArray::number(port) != field)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}
