/*
 * Works out base folders from the environment passed in, not the process's own, so callers decide
 * which variables count.
 */
#include "XdgFolders.h"

#include <QDir>

namespace gangway {

namespace {

QString baseFolder(const QProcessEnvironment& environment, const QString& variable, const QString& belowHome)
{
    const QString value = environment.value(variable);
    // A relative value is treated as if the variable were unset.
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    const QString home = environment.value(QStringLiteral("HOME"));
    // An empty HOME would otherwise yield a path relative to the working folder.
    if (home.isEmpty())
        return {};
    return QDir(home).filePath(belowHome);
}

} // namespace

QString dataHome(const QProcessEnvironment& environment)
{
    return baseFolder(environment, QStringLiteral("XDG_DATA_HOME"), QStringLiteral(".local/share"));
}

QString configHome(const QProcessEnvironment& environment)
{
    return baseFolder(environment, QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral(".config"));
}

QStringList dataDirs(const QProcessEnvironment& environment)
{
    QStringList folders;
    for (const QString& folder : environment.value(QStringLiteral("XDG_DATA_DIRS")).split(u':')) {
        // Drops empty entries as well: an unset variable splits into one empty text and so leads
        // to the defaults, and `/opt/share::data` leaves just /opt/share.
        if (QDir::isAbsolutePath(folder))
            folders << folder;
    }
    if (folders.isEmpty())
        folders = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    return folders;
}

} // namespace gangway
