// How long a folder change takes, from the request to the listing in hand (CWD, 250, TYPE A,
// PORT, LIST, the data connection), against pyftpdlib and vsftpd on loopback, beside Python's
// ftplib doing the same exchange in active mode; a listing of 100 000 entries beside curl; and
// the CPU time a folder change and an idle connection cost. For each server it prints where a
// folder change spends its time: each point the engine's threads reach, from the request to the
// listing in the view.
//   build/bench/folder_change_bench [changes]
#include "CpuTime.h"
#include "EngineHarness.h"
#include "EventLoopWait.h"
#include "Figures.h"
#include "ProcessStatus.h"
#include "StepBreakdown.h"

#include "engine/DocumentContext.h"
#include "framework/Settings.h"
#include "platform/UiBridge.h"
#include "support/DebianPython.h"
#include "support/FtpServer.h"
#include "support/TempDevice.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr std::chrono::seconds StepLimit{300};
constexpr int Turns = 10;    // the engine and ftplib take turns, each doing a tenth of the changes
constexpr double Goal = 1.1; // the engine's median folder change against ftplib's

// Until a listing more than `before` is in hand and the engine idle. The engine clears its busy
// flag just after it has handed the listing over, and no event says so: that last wait looks
// without pausing (it lasts microseconds).
bool waitForListing(const CTidewinderDoc& document, const RecordingView& view, std::size_t before)
{
    return waitFor([&] { return view.listings().size() > before; }, StepLimit)
           && waitFor([&] { return !document.IsBusy(); }, StepLimit, std::chrono::milliseconds(0));
}

// The recording view, stamping when it handles a reply and the listing.
class StampingView : public RecordingView {
public:
    explicit StampingView(StepBreakdown& steps)
        : m_steps(steps)
    {
    }

    void OnFtpMessage(const FtpMessage& message) override
    {
        if (message.id == WM_FTP_RECEIVED)
            m_steps.mark("UI thread: view handles " + QByteArray::number(ReplyReader::codeOf(message.text)));
        else if (message.id == WM_FTP_LISTING)
            m_steps.mark("UI thread: view has the listing");
        RecordingView::OnFtpMessage(message);
    }

private:
    StepBreakdown& m_steps;
};

// A folder of 100 000 entries (about 7 MB of listing): from the folder change to the listing in
// hand, beside curl fetching the same listing; and what the listing path adds to peak memory.
void measureLongListing(FtpServer& server, CTidewinderDoc& document, RecordingView& view)
{
    constexpr int Entries = 100000;
    const QString folder = server.mkdir(QStringLiteral("big"));
    for (int i = 0; i < Entries; ++i)
        QFile(QStringLiteral("%1/entry number %2.txt").arg(folder).arg(i)).open(QIODevice::WriteOnly);
    const long peakBefore = statusKiB("VmHWM");
    figures::Series engine;
    figures::Series curl;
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
        engine.add(clock.nsecsElapsed() / 1e6);
        size = view.listings().back().size();

        QProcess fetch;
        clock.restart();
        fetch.start(QStringLiteral("curl"),
                    {QStringLiteral("-s"), QStringLiteral("-P"), QStringLiteral("-"), QStringLiteral("-u"),
                     server.user() + ':' + server.password(), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                     QStringLiteral("ftp://127.0.0.1:%1/big/").arg(server.port())});
        fetch.waitForFinished(60000);
        curl.add(clock.nsecsElapsed() / 1e6);
    }
    std::printf("%-9s listing of %d entries (%.1f MB): engine median %.0f ms, curl -P - median %.0f ms, "
                "peak memory +%ld KiB\n",
                toString(server.kind()), Entries, size / 1e6, engine.median(), curl.median(),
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
    StepBreakdown steps;
    StampingView view(steps);
    CTidewinderDoc document;
    document.OnNewDocument({device.device(), device.installDataFolder(), {}, settings, status});
    document.SetProbe(&steps);
    view.attach(document);
    CHostProfile profile(QStringLiteral("127.0.0.1"), QStringLiteral("bench"));
    profile.UserName = server.user();
    profile.Password = server.password();
    if (!ConnectAndWait(document, profile)) {
        std::printf("%s: could not connect\n", toString(kind));
        return;
    }
    // ftplib takes turns with the engine, so that a busy moment of the machine does not fall on
    // one of them only.
    QProcess reference;
    reference.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    reference.start(debianPython(), {QStringLiteral(TW_BENCH_DIR "/ftp_reference.py"), QStringLiteral("127.0.0.1"),
                                     QString::number(server.port()), server.user(), server.password(),
                                     QStringLiteral("/folder"), QString::number(changes), QStringLiteral("--turns"),
                                     QString::number(Turns), QStringLiteral("--steps")});
    figures::Series times;
    double cpu = 0; // seconds the engine's process spent on its folder changes, all threads
    for (int turn = 0; turn < Turns; ++turn) {
        for (int i = turn; i < changes; i += Turns) {
            const std::size_t before = view.listings().size();
            const double cpuAtStart = cpuSeconds(RUSAGE_SELF);
            QElapsedTimer clock;
            clock.start();
            steps.start();
            document.ChangeRemoteFolder(QStringLiteral("/folder"));
            if (!waitForListing(document, view, before)) {
                std::printf("%s: a folder change brought no listing\n", toString(kind));
                return;
            }
            times.add(clock.nsecsElapsed() / 1e6);
            cpu += cpuSeconds(RUSAGE_SELF) - cpuAtStart;
            steps.endRun();
        }
        reference.write("\n");
        while (!reference.canReadLine() && reference.waitForReadyRead(60000)) {
        }
        reference.readLine();
    }
    reference.closeWriteChannel();
    reference.waitForFinished(60000);
    // The figure on its first line, where its time goes below.
    const QByteArray output = reference.readAllStandardOutput();
    const qsizetype firstLineEnd = output.indexOf('\n');

    measureLongListing(server, document, view);

    const double cpuBefore = cpuSeconds(RUSAGE_SELF);
    QEventLoop idle;
    QTimer::singleShot(10000, &idle, &QEventLoop::quit);
    idle.exec();
    const double idleShare = (cpuSeconds(RUSAGE_SELF) - cpuBefore) / 10.0 * 100;

    std::printf("%-9s folder change: median %.3f ms, 90th %.3f ms, CPU %.0f us | ftplib: %s | idle CPU %.3f %%\n",
                toString(kind), times.median(), times.percentile(0.9), cpu / times.size() * 1e6,
                output.left(firstLineEnd).constData(), idleShare);
    const QRegularExpressionMatch ftplibMedian
        = QRegularExpression(QStringLiteral("median ([0-9.]+) ms")).match(QString::fromUtf8(output.left(firstLineEnd)));
    if (ftplibMedian.hasMatch()) {
        const double ratio = times.median() / ftplibMedian.captured(1).toDouble();
        std::printf("%-9s engine / ftplib median: %.3f   (goal <= %.2f: %s)\n", "", ratio, Goal,
                    ratio <= Goal ? "met" : "MISSED");
    }
    steps.print(QStringLiteral("%1 folder change").arg(toString(kind)).toUtf8().constData());
    std::printf("%s", output.mid(firstLineEnd + 1).constData());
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
