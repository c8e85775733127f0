#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace gangway {

// The user's base folders as the XDG rules give them: the variable when it holds an absolute
// path, else the folder below $HOME. Empty when neither can be worked out.
QString dataHome(const QProcessEnvironment& environment);
QString configHome(const QProcessEnvironment& environment);

// The shared data folders: the absolute paths in $XDG_DATA_DIRS, in their order; when it names
// none, /usr/local/share and /usr/share.
QStringList dataDirs(const QProcessEnvironment& environment);

} // namespace gangway
