#pragma once

#include <QString>

// Where a download ends up. The received bytes go to a sibling file in the target's folder;
// the sibling replaces the target only when the download is complete, and is removed when the
// download ends any other way (refused, aborted, stopped, lost), so that an older file of the
// same name stays as it was and no partial file is left behind.
class DownloadTarget {
public:
    DownloadTarget(QString sibling, QString target);
    DownloadTarget(const DownloadTarget&) = delete;
    DownloadTarget& operator=(const DownloadTarget&) = delete;
    // Removes the sibling unless it has replaced the target.
    ~DownloadTarget();

    // Renames the sibling over the target; false when that failed (the sibling then goes).
    bool commit();

    const QString& target() const { return m_target; }

private:
    QString m_sibling;
    QString m_target;
    bool m_committed = false;
};
