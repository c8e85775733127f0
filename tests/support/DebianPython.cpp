/*
 * Finds a python3 by searching /usr/bin first and the PATH only when that gives nothing.
 */
#include "support/DebianPython.h"

#include <QStandardPaths>

QString debianPython()
{
    const QString debian = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return debian.isEmpty() ? QStandardPaths::findExecutable(QStringLiteral("python3")) : debian;
}
