#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The program's own data files in its data folder (the hosts file, the trusted certificates):
// how a damaged one is kept. A new one replaces the old through platform::writePrivateFile,
// readable by its owner only: the files name the user's servers, accounts and trust.

// Moves the damaged file at `path` beside it ("<name>.damaged", or "-2", "-3"... when older
// ones are there, never over them), so that the next save does not take it away. Returns the
// status text that tells the user, naming the file as `what` ("The hosts file").
QString keepDamagedFile(const QString& path, const QString& what);

// Reads the data file at `path`, up to `limit` bytes and one more, and decodes it with `decode`
// (which gives an optional). A file that does not decode is kept beside as damaged, named
// `what` in the status text that `statusNotice` receives. Nothing when there is no file, it
// cannot be read, or it is damaged.
template <typename Decode>
auto loadDataFile(const QString& path, qsizetype limit, const QString& what, Decode decode, QString* statusNotice)
    -> decltype(decode(QByteArray()))
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(limit + 1);
    file.close();
    auto decoded = decode(bytes);
    if (decoded)
        return decoded;
    const QString status = keepDamagedFile(path, what);
    if (statusNotice)
        *statusNotice = status;
    return std::nullopt;
}

// Whether `host` can stand in a line of such a file: at most kHostFieldLimit UTF-16 units of
// UTF-8 text, no white space and no control characters.
bool isStorableHost(const QString& host);

// A port as these files write it: decimal, 0 to 65535, no sign, no leading zero.
std::optional<std::uint16_t> parsePortField(const QByteArray& field);

// Where the entry for `host` (whatever its case) and `port` stands among `entries`, each with
// a `host` and a `port`; -1 when none is there.
template <typename Entry>
qsizetype indexOfHostAndPort(const QList<Entry>& entries, const QString& host, std::uint16_t port)
{
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].port == port && entries[i].host.compare(host, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
