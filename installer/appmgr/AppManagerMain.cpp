// gangway-appmgr: our stand-in for the desktop's CE Application Manager.
//
//   gangway-appmgr INIFILE     installs the package INIFILE describes onto the device
//                              ($TIDEWINDER_DEVICE, else the user's default device)
//   gangway-appmgr --register  records this program as the Application Manager in the
//                              desktop registry, where the installer looks for it

#include "DesktopRegistry.h"
#include "Device.h"
#include "DeviceConnection.h"
#include "Installer.h"
#include "PackageInstaller.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QTextStream>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "gangway-appmgr: " << message << '\n';
    return 1;
}

int registerSelf(const QProcessEnvironment& environment)
{
    const QString file = gangway::DesktopRegistry::userFile(environment);
    if (file.isEmpty())
        return fail(QStringLiteral("no configuration folder (set HOME or XDG_CONFIG_HOME)"));
    gangway::DesktopRegistry registry(file);
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    if (!registry.setDefaultValue(gangway::Installer::kAppManagerKey, self))
        return fail(QStringLiteral("cannot register in %1").arg(file));
    QTextStream(stdout) << "Registered " << QCoreApplication::applicationFilePath() << " in " << file << '\n';
    return 0;
}

int install(const QString& iniPath, const QProcessEnvironment& environment)
{
    const QString folder = gangway::DeviceConnection::locate({}, environment);
    if (folder.isEmpty())
        return fail(QStringLiteral("no device (set TIDEWINDER_DEVICE)"));
    const QString error = gangway::installPackage(iniPath, gangway::Device(folder));
    if (!error.isEmpty())
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (arguments.size() != 2)
        return fail(QStringLiteral("usage: gangway-appmgr INIFILE | --register"));
    if (arguments[1] == QLatin1String("--register"))
        return registerSelf(environment);
    return install(arguments[1], environment);
}
