#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace gangway {

// The user's base folders as the XDG rules give them: the variable when it holds an absolute
// path, else the folder below $HOME. Empty when neither can be worked out.
QString dataHome(const QProcessEnvironment& environment);
QString configHome(const QProcessEnvironment& environment);

} // namespace gangway
