#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Writes `bytes` as the whole of the file at `path`, which only its owner may read or write
// (mode 0600) from the first byte on: into a sibling file made with that mode, flushed to the
// disk and renamed over the file. False, leaving the old file as it was and no sibling behind,
// when any of it fails.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace platform
