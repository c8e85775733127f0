// How long the hosts file takes to write and read, for the seven defaults and for lists far
// longer than a user keeps, and how large it gets.
//   build/bench/hosts_bench
#include "hosts/DefaultHosts.h"
#include "hosts/HostStore.h"
#include "support/TempDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

// The entries differ only by their index, and their text lengthens with its digits: entry 9 has
// the password "password-9" (10 characters), entry 65534 "password-65534" (14). The bytes per
// profile therefore rise a little with the count.
HostList makeList(int count)
{
    HostList list;
    for (int i = 0; i < count; ++i) {
        auto host = std::make_unique<CHostProfile>(QStringLiteral("ftp%1.example.com").arg(i),
                                                   QStringLiteral("Server number %1").arg(i));
        host->UserName = QStringLiteral("user%1").arg(i);
        host->Password = QStringLiteral("password-%1").arg(i);
        host->InitialFolder = QStringLiteral("/pub/folder/%1/").arg(i);
        list.push_back(std::move(host));
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    TempDevice device;
    device.installDataFolder();
    // Saving, loading and the size lookup must all be given this same folder, or they would look
    // at different files.
    const QString appFolder = QStringLiteral("\\windows\\zendadevelopment\\tidewinder\\");

    std::printf("%8s %12s %12s %12s\n", "profiles", "save ms", "load ms", "file bytes");
    for (const int count : {7, 100, 1000, 10000, 65535}) {
        // Built before the clock starts, so that making the profiles is not counted as saving.
        const HostList list = makeList(count);
        QElapsedTimer timer;
        timer.start();
        SaveHosts(list, device.device(), appFolder);
        const double saved = timer.nsecsElapsed() / 1e6;

        HostList read;
        timer.restart();
        LoadHosts(read, device.device(), appFolder);
        const double loaded = timer.nsecsElapsed() / 1e6;
        // Only the number of profiles is compared, not their fields; a difference ends the run
        // with status 1 before this count's row is printed.
        if (read.size() != list.size())
            return 1;
        std::printf("%8d %12.2f %12.2f %12lld\n", count, saved, loaded,
                    static_cast<long long>(QFileInfo(hostsFilePath(device.device(), appFolder)).size()));
    }
    return 0;
}
