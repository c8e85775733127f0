#include "platform/ConfigFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

QString configFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = configHome.startsWith(u'/') ? configHome : QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Tidewinder");
}

bool createConfigFolder()
{
    const QString folder = configFolder();
    QDir().mkpath(QFileInfo(folder).path());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return QFileInfo(folder).isDir();
}

} // namespace platform
