#pragma once

#include <QByteArray>
#include <QString>

// What tests put into files and read back. All bytes of the file at `path`; empty when it
// cannot be read.
QByteArray fileContents(const QString& path);
// Writes `bytes` as the whole file at `path`; false when it cannot.
bool writeFileContents(const QString& path, const QByteArray& bytes);
// `size` bytes that look random, the same in every run.
QByteArray randomBytes(qsizetype size);
