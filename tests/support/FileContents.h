#pragma once

#include <QByteArray>
#include <QString>

// All bytes of the file at `path`; empty when it cannot be read. For the small files the test
// servers write: their logs, records and certificates.
QByteArray fileContents(const QString& path);
