#pragma once

#include <QByteArray>
#include <QString>

// The files below the root folder of a test server, made by the test on this machine.

// The host path of `relPath` below `root`; a path that leaves the root is refused with
// std::runtime_error.
QString pathBelowRoot(const QString& root, const QString& relPath);
// Creates the file `relPath` (and its folders) below `root` with `bytes`; returns its host path.
QString writeBelowRoot(const QString& root, const QString& relPath, const QByteArray& bytes);
// Creates the folder `relPath` (and its parents) below `root`; returns its host path.
QString mkdirBelowRoot(const QString& root, const QString& relPath);
