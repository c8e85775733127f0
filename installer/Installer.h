#pragma once

#include "DesktopRegistry.h"
#include "Device.h"
#include "ProcessStarter.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

namespace gangway {

// The install steps "Proceed" runs: start the Application Manager with the INI file, then
// put a shortcut to the program into the device's Programs menu.
class Installer {
public:
    // The Application Manager's key below HKEY_LOCAL_MACHINE; its default value is the path.
    static const QString kAppManagerKey;

    enum class Result { Installed, NoAppManager };

    // `childEnvironment` is the environment the Application Manager runs in.
    Installer(const Device& device, const DesktopRegistry& registry, ProcessStarter startProcess,
              QProcessEnvironment childEnvironment);

    // Runs the steps in order. When the Application Manager is not registered, nothing else
    // happens. Neither the process start nor the folder and the shortcut are checked.
    Result install(const QString& iniPath, const QByteArray& appNameW);

private:
    const Device& m_device;
    const DesktopRegistry& m_registry;
    ProcessStarter m_startProcess;
    QProcessEnvironment m_childEnvironment;
};

} // namespace gangway
