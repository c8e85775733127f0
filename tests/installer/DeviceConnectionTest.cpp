/*
 * Checks where the device folder is looked for and how an attempt to reach it ends. locate() turns
 * arguments and environment into a path, and connect() takes such a path with a time limit and
 * reports a status. An empty path from the first is a valid input to the second, which answers
 * NotAvailable.
 */
#include "DeviceConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <thread>

using gangway::DeviceConnection;
using gangway::DeviceStatus;

namespace {

// Builds an environment from the given pairs alone, so variables of the machine running the tests
// cannot alter a result.
QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> values)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : values)
        environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
    return environment;
}

TEST(DeviceConnection, LocatesTheDeviceFolder)
{
    const QStringList noArguments{QStringLiteral("gangway")};
    const QStringList withDevice{QStringLiteral("gangway"), QStringLiteral("--device"), QStringLiteral("/given")};
    const auto all = environmentOf({{"TIDEWINDER_DEVICE", "/env"}, {"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}});

    // The order is the --device argument, TIDEWINDER_DEVICE, XDG_DATA_HOME, then HOME; each check
    // below removes the source that won before.
    EXPECT_EQ(DeviceConnection::locate(withDevice, all), "/given");
    EXPECT_EQ(DeviceConnection::locate({QStringLiteral("gangway"), QStringLiteral("--device=/eq")}, all), "/eq");
    EXPECT_EQ(DeviceConnection::locate(noArguments, all), "/env");
    EXPECT_EQ(DeviceConnection::locate(noArguments, environmentOf({{"XDG_DATA_HOME", "/data"}, {"HOME", "/h"}})),
              "/data/Tidewinder/device");
    EXPECT_EQ(DeviceConnection::locate(noArguments, environmentOf({{"HOME", "/home/u"}})),
              "/home/u/.local/share/Tidewinder/device");
    // A relative XDG_DATA_HOME is not valid and is passed over.
    EXPECT_EQ(DeviceConnection::locate(noArguments, environmentOf({{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}})),
              "/h/.local/share/Tidewinder/device");
    EXPECT_EQ(DeviceConnection::locate(noArguments, QProcessEnvironment()), QString());
}

TEST(DeviceConnection, TellsHowTheAttemptEnded)
{
    QTemporaryDir temp;
    const QString file = temp.filePath(QStringLiteral("not-a-folder"));
    QFile(file).open(QIODevice::WriteOnly);

    EXPECT_EQ(DeviceConnection::connect(QString(), 100), DeviceStatus::NotAvailable);
    // Something that exists but is no folder is refused, while a missing path counts as a device
    // that has not answered.
    EXPECT_EQ(DeviceConnection::connect(file, 100), DeviceStatus::Refused);
    EXPECT_EQ(DeviceConnection::connect(temp.filePath(QStringLiteral("missing")), 100), DeviceStatus::NoAnswer);
    EXPECT_EQ(DeviceConnection::connect(temp.path(), 100), DeviceStatus::Connected);
}

TEST(DeviceConnection, DeviceThatAppearsWhileWaitingIsConnected)
{
    QTemporaryDir temp;
    const QString folder = temp.filePath(QStringLiteral("device"));
    std::thread plugIn([folder] {
        QThread::msleep(150); // the wait for the device has begun by then
        QDir().mkdir(folder);
    });
    // The limit is far above the delay in the thread, so a slow machine does not end the wait too
    // early.
    const DeviceStatus status = DeviceConnection::connect(folder, 10000);
    // Joined before the status is checked: destroying a thread that is still joinable would end
    // the whole test program.
    plugIn.join();
    EXPECT_EQ(status, DeviceStatus::Connected);
}

} // namespace
