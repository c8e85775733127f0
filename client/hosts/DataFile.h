#pragma once

#include <QByteArray>
#include <QString>

// The program's own data files in its data folder (the hosts file, the trusted certificates):
// how a damaged one is kept. A new one replaces the old through platform::writePrivateFile,
// readable by its owner only: the files name the user's servers, accounts and trust.

// Moves the damaged file at `path` beside it ("<name>.damaged", or "-2", "-3"... when older
// ones are there, never over them), so that the next save does not take it away. Returns the
// status text that tells the user, naming the file as `what` ("The hosts file").
QString keepDamagedFile(const QString& path, const QString& what);

