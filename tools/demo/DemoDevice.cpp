// tidewinder_demo_device: prepares the device that scripts/demo opens the client on.
//
//   tidewinder_demo_device DEVICE PORT USER [--tls | --sftp]  < password
//
// The device's registry points FTPPort at the demo server's PORT (and with --tls asks for
// encrypted connections: TLSMode 2, for a server that requires TLS), and its host list is the
// profile "Demo server" (127.0.0.1, USER with the password, the server's first folder) followed
// by the seven ready-made hosts. With --sftp the demo server speaks SFTP: the profile's address
// is sftp://127.0.0.1:PORT, and the registry is left as it is. The password is the first line
// on stdin, so that it does not show in the process list; the hosts file keeps it protected, as
// it keeps every password.
// On a device that was prepared before, the host list is made anew and the port replaced.

#include "framework/Settings.h"
#include "hosts/DefaultHosts.h"
#include "hosts/HostStore.h"
#include "platform/Device.h"
#include "platform/Registry.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

namespace {

int fail(const QString& message)
{
    QTextStream(stderr) << "tidewinder_demo_device: " << message << '\n';
    return 1;
}

std::optional<std::uint16_t> parsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

std::optional<QString> readPassword()
{
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return QString::fromStdString(line);
}

// FTPPort and TLSMode under the client's settings key; the other settings stay as they are.
bool pointAtServer(const platform::Device& device, std::uint16_t port, bool tls)
{
    std::optional<platform::RegistryKey> key
        = platform::RegistryKey::open(device, platform::Hive::CurrentUser, loadString(IDS_SETTINGS_KEY), true);
    return key && key->setDword(QStringLiteral("FTPPort"), port)
           && key->setDword(QStringLiteral("TLSMode"), tls ? Settings::TlsRequired : Settings::TlsNone);
}

HostList demoHosts(const QString& address, const QString& user, const QString& password, const QString& mail)
{
    HostList list;
    auto demo = std::make_unique<CHostProfile>(address, QStringLiteral("Demo server"));
    demo->UserName = user;
    demo->Password = password;
    list.push_back(std::move(demo));
    SeedDefaultHosts(list, mail);
    return list;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.size() == 5 ? arguments[4] : QString();
    const bool tls = mode == QStringLiteral("--tls");
    const bool sftp = mode == QStringLiteral("--sftp");
    if ((arguments.size() != 4 && !tls && !sftp) || arguments[3].isEmpty())
        return fail(QStringLiteral("usage: tidewinder_demo_device DEVICE PORT USER [--tls | --sftp]  < password"));
    const std::optional<std::uint16_t> port = parsePort(arguments[2]);
    if (!port)
        return fail(QStringLiteral("the port is a number from 1 to 65535, not \"%1\"").arg(arguments[2]));
    const std::optional<QString> password = readPassword();
    if (!password)
        return fail(QStringLiteral("no password on stdin"));
    const std::optional<platform::Device> device = platform::Device::open(arguments[1]);
    if (!device)
        return fail(QStringLiteral("cannot open the device folder %1").arg(arguments[1]));

    if (!sftp && !pointAtServer(*device, *port, tls))
        return fail(QStringLiteral("cannot write the registry of %1").arg(device->root()));

    // The program's data folder, named as an installation names it; the client finds it
    // whatever the case of its own name for it.
    QDir().mkpath(device->hostPath(QStringLiteral("\\Windows\\ZendaDevelopment\\Tidewinder\\")));
    const QString appFolder = loadString(IDS_APP_FOLDER);
    Settings settings;
    settings.load(*device);
    HostsNotice notice;
    const QString address = sftp ? QStringLiteral("sftp://127.0.0.1:%1").arg(*port) : QStringLiteral("127.0.0.1");
    if (!SaveHosts(demoHosts(address, arguments[3], *password, settings.Mail), *device, appFolder, &notice))
        return fail(QStringLiteral("cannot write %1").arg(hostsFilePath(*device, appFolder)));
    // The demo cannot log in when its password was left out or cut.
    if (!notice.message.isEmpty())
        return fail(notice.message);
    return 0;
}
