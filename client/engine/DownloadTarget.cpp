/*
 * Ties the sibling file to this object's lifetime: the destructor deletes it unless commit() has
 * renamed it over the target.
 */
#include "engine/DownloadTarget.h"

#include <QFile>
#include <filesystem>
#include <utility>

DownloadTarget::DownloadTarget(QString sibling, QString target)
    : m_sibling(std::move(sibling))
    , m_target(std::move(target))
{
}

DownloadTarget::~DownloadTarget()
{
    if (!m_committed)
        QFile::remove(m_sibling);
}

bool DownloadTarget::commit()
{
    // Receives a rename failure that would otherwise be thrown.
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(m_sibling).toStdString(),
                            QFile::encodeName(m_target).toStdString(), error);
    m_committed = !error;
    return m_committed;
}
