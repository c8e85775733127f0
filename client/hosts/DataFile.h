#pragma once

#include <QByteArray>
#include <QString>

class QSaveFile;

// The program's own data files in its data folder (the hosts file, the trusted certificates):
// how a damaged one is kept and how a new one replaces the old.

// Moves the damaged file at `path` beside it ("<name>.damaged", or "-2", "-3"... when older
// ones are there, never over them), so that the next save does not take it away. Returns the
// status text that tells the user, naming the file as `what` ("The hosts file").
QString keepDamagedFile(const QString& path, const QString& what);

// Writes `bytes` to the open `file` and commits it over the old file; false, leaving the old
// file as it was, when any of it fails.
bool commitWhole(QSaveFile& file, const QByteArray& bytes);
