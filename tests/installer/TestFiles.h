#pragma once

#include <QByteArray>
#include <QString>

// Whole-file helpers for the installer tests.
void writeFile(const QString& file, const QByteArray& content);
QByteArray readFile(const QString& file);
