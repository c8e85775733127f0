#pragma once

#include "platform/Device.h"

#include <QString>
#include <QTemporaryDir>

// A fresh device and config folder for one test: the device folder (created bare), and
// XDG_CONFIG_HOME / XDG_DATA_HOME / TIDEWINDER_DEVICE pointed into the same temporary folder,
// which is removed with the object, names of any bytes included. The device becomes
// platform::Device::current().
class TempDevice {
public:
    TempDevice();
    ~TempDevice();
    TempDevice(const TempDevice&) = delete;
    TempDevice& operator=(const TempDevice&) = delete;

    const platform::Device& device() const { return *m_device; }
    QString devicePath(const QString& devicePath) const { return m_device->hostPath(devicePath); }
    QString root() const { return m_dir.path(); }

    // Creates the program's data folder (as an installation would) and returns its host path.
    QString installDataFolder() const;

private:
    QTemporaryDir m_dir;
    std::optional<platform::Device> m_device;
};
