/*
 * Sets things up in a fixed order: the folders first, then the variables that name them, then the
 * device, opened on its folder and made the current one. An invalid temporary folder or a device
 * that does not open throws, so a constructed object has a device to hand out.
 */
#include "support/TempDevice.h"

#include <QDir>
#include <QFile>
#include <filesystem>
#include <stdexcept>

TempDevice::TempDevice()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    const QString config = m_dir.filePath("config");
    const QString data = m_dir.filePath("data");
    QDir().mkpath(config);
    QDir().mkpath(data);
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    const QString folder = m_dir.filePath("device");
    qputenv("TIDEWINDER_DEVICE", folder.toUtf8());
    m_device = platform::Device::open(folder);
    if (!m_device)
        throw std::runtime_error("cannot create the test device");
    platform::Device::setCurrent(*m_device);
}

// QTemporaryDir removes by Qt's file names, which cannot name a file whose name is not UTF-8.
TempDevice::~TempDevice()
{
    std::error_code error;
    // The error_code overload reports a failure instead of throwing, as an exception leaving a
    // destructor would end the process.
    std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), error);
}

QString TempDevice::installDataFolder() const
{
    const QString folder = m_device->hostPath("\\Windows\\ZendaDevelopment\\Tidewinder\\");
    QDir().mkpath(folder);
    return folder;
}
