// How long a folder change takes, from the request to the listing in hand (CWD, 250, TYPE A,
// PORT, LIST, the data connection), against pyftpdlib and vsftpd on loopback, beside Python's
// ftplib doing the same exchange in active mode; a listing of 100 000 entries beside curl; and
// the CPU time an idle connection costs.
//   build/bench/folder_change_bench [changes]
#include "CpuTime.h"
#include "EngineHarness.h"
#include "EventLoopWait.h"
#include "ProcessStatus.h"

#include "engine/DocumentContext.h"
#include "framework/Settings.h"
#include "platform/UiBridge.h"
#include "support/FtpServer.h"
#include "support/TempDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

constexpr std::chrono::seconds StepLimit{300};

// Until a listing more than `before` is in hand and the engine idle. The engine clears its busy
// flag just after it has handed the listing over, and no event says so: that last wait looks
// without pausing (it lasts microseconds).
bool waitForListing(const CTidewinderDoc& document, const RecordingView& view, std::size_t before)
{
    return waitFor([&] { return view.listings().size() > before; }, StepLimit)
           && waitFor([&] { return !document.IsBusy(); }, StepLimit, std::chrono::milliseconds(0));
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * (values.size() - 1))];
}

// A folder of 100 000 entries (about 7 MB of listing): from the folder change to the listing in
// hand, beside curl fetching the same listing; and what the listing path adds to peak memory.
void measureLongListing(FtpServer& server, CTidewinderDoc& document, RecordingView& view)
{
    constexpr int Entries = 100000;
    const QString folder = server.mkdir(QStringLiteral("big"));
    for (int i = 0; i < Entries; ++i)
        QFile(QStringLiteral("%1/entry number %2.txt").arg(folder).arg(i)).open(QIODevice::WriteOnly);
    const long peakBefore = statusKiB("VmHWM");
    std::vector<double> engine;
    std::vector<double> curl;
    qsizetype size = 0;
    for (int run = 0; run < 3; ++run) {
        const std::size_t before = view.listings().size();
        QElapsedTimer clock;
        clock.start();
        document.ChangeRemoteFolder(QStringLiteral("/big"));
        if (!waitForListing(document, view, before)) {
            std::printf("%-9s the listing of %d entries did not come\n", toString(server.kind()), Entries);
            return;
        }
        engine.push_back(clock.nsecsElapsed() / 1e6);
        size = view.listings().back().size();

        QProcess fetch;
        clock.restart();
        fetch.start(QStringLiteral("curl"),
                    {QStringLiteral("-s"), QStringLiteral("-P"), QStringLiteral("-"), QStringLiteral("-u"),
                     server.user() + ':' + server.password(), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     QStringLiteral("ftp://127.0.0.1:%1/big/").arg(server.port())});
        fetch.waitForFinished(60000);
        curl.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::printf("%-9s listing of %d entries (%.1f MB): engine median %.0f ms, curl -P - median %.0f ms, "
                "peak memory +%ld KiB\n",
                toString(server.kind()), Entries, size / 1e6, percentile(engine, 0.5), percentile(curl, 0.5),
                statusKiB("VmHWM") - peakBefore);
}

void measure(FtpServerKind kind, int changes)
{
    FtpServer server(kind);
    for (int i = 0; i < 20; ++i)
        server.write(QStringLiteral("folder/file%1.txt").arg(i), "x");

    TempDevice device;
    Settings settings;
    settings.FTPPort = server.port();
    RecordingStatus status;
    RecordingView view;
    CTidewinderDoc document;
    document.OnNewDocument({device.device(), device.installDataFolder(), {}, settings, status});
    view.attach(document);
    CHostProfile profile(QStringLiteral("127.0.0.1"), QStringLiteral("bench"));
    profile.UserName = server.user();
    profile.Password = server.password();
    if (!ConnectAndWait(document, profile)) {
        std::printf("%s: could not connect\n", toString(kind));
        return;
    }
    std::vector<double> times;
    for (int i = 0; i < changes; ++i) {
        const std::size_t before = view.listings().size();
        QElapsedTimer clock;
        clock.start();
        document.ChangeRemoteFolder(QStringLiteral("/folder"));
        if (!waitForListing(document, view, before)) {
            std::printf("%s: a folder change brought no listing\n", toString(kind));
            return;
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
    }

    measureLongListing(server, document, view);

    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QEventLoop idle;
    QTimer::singleShot(10000, &idle, &QEventLoop::quit);
    idle.exec();
    const double idleShare = (cpuSeconds(RUSAGE_SELF) - cpuBefore) / 10.0 * 100;

    QProcess reference;
    reference.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TW_BENCH_DIR "/ftp_reference.py"), QStringLiteral("127.0.0.1"),
                     QString::number(server.port()), server.user(), server.password(), QStringLiteral("/folder"),
                     QString::number(changes)});
    reference.waitForFinished(60000);
    std::printf("%-9s folder change: median %.2f ms, 90th %.2f ms | ftplib: %s | idle CPU %.3f %%\n", toString(kind),
                percentile(times, 0.5), percentile(times, 0.9),
                reference.readAllStandardOutput().simplified().constData(), idleShare);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::ui::install();
    const int changes = argc > 1 ? std::atoi(argv[1]) : 50;
    for (FtpServerKind kind : {FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd}) {
        if (const auto reason = FtpServer::unavailableReason(kind))
            std::printf("%s: skipped (%s)\n", toString(kind), reason->c_str());
        else
            measure(kind, changes);
    }
    return 0;
}
