/*
 * Finds the Application Manager through the desktop registry, starts it with the INI file and then
 * writes the shortcut on the device. The start is not waited for, so the shortcut may exist before
 * its target does. Device and registry are held by reference and must outlive the installer.
 */
#include "Installer.h"

#include "DeviceAppName.h"

#include <QFile>

namespace gangway {

const QString Installer::kAppManagerKey
    = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe");

Installer::Installer(const Device& device, const DesktopRegistry& registry, ProcessStarter startProcess,
                     QProcessEnvironment childEnvironment)
    : m_device(device)
    , m_registry(registry)
    , m_startProcess(std::move(startProcess))
    , m_childEnvironment(std::move(childEnvironment))
{
}

Installer::Result Installer::install(const QString& iniPath, const QByteArray& appNameW)
{
    const auto appManagerPath = m_registry.defaultValue(kAppManagerKey);
    if (!appManagerPath)
        return Result::NoAppManager;

    // The INI path is one argument of the vector, so a path with blanks stays in one piece.
    m_startProcess({QFile::decodeName(*appManagerPath), {iniPath}, m_childEnvironment});

    const QString name = deviceAppName(appNameW);

    const QString makerFolder = m_device.programsFolder() + QStringLiteral("\\Zenda Development");
    // Made before the shortcut, which is placed inside it.
    m_device.createDirectory(makerFolder);

    const QString shortcutPath = makerFolder + QLatin1Char('\\') + name + QStringLiteral(".lnk");
    // Both markers take the same name: `Tidewinder` gives
    // \Windows\ZendaDevelopment\Tidewinder\Tidewinder.exe.
    const QString targetPath = QStringLiteral("\\Windows\\ZendaDevelopment\\%1\\%1.exe").arg(name);
    m_device.createShortcut(shortcutPath, targetPath);
    return Result::Installed;
}

} // namespace gangway
