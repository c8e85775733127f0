#pragma once

#include <QDir>
#include <QString>

// Where a test saves a picture for a person to look at: the folder named by
// $TIDEWINDER_TEST_PICTURES when it is set, else the test's own temporary folder.
inline QString pictureFile(const QString& temporaryFolder, const QString& name)
{
    const QString folder = qEnvironmentVariable("TIDEWINDER_TEST_PICTURES", temporaryFolder);
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}
