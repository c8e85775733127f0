// How fast a long directory listing is read, and how long the remote pane takes to show it:
// a generated listing of 100 000 lines (about 7 MB) with CR LF line ends. Offscreen by default.
//   build/bench/listing_bench
#include "framework/StatusSink.h"
#include "views/ListingParser.h"
#include "views/QuietSelection.h"
#include "views/RemotePane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <QWidget>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Lines = 100000;
constexpr int ParseRuns = 20;
constexpr int ShowRuns = 3;

class NoStatus : public StatusSink {
public:
    void ShowStatus(const QString&, bool) override {}
    void ShowStatusId(int) override {}
    void PlayCue(int) override {}
};

class NoRequests : public RemoteFolderRequests {
public:
    void ChangeRemoteFolder(const QString&) override {}
    void RequestWorkingFolder() override {}
};

QByteArray makeListing()
{
    QByteArray listing;
    for (int i = 0; i < Lines; ++i) {
        const bool folder = i % 10 == 0;
        listing += (folder ? "drwxr-xr-x   2 ftp      ftp          4096 Jan 12 10:15 folder-"
                           : "-rw-r--r--   1 ftp      ftp       1048576 Jan 12  1999 file ")
                   + QByteArray::number(i) + (folder ? "\r\n" : ".tar.gz\r\n");
    }
    return listing;
}

// The seconds that `work` takes on its first run and at best over `runs` runs.
struct Timing {
    double first = 0;
    double best = 0;
};

template <typename Work>
Timing timeRuns(int runs, Work work)
{
    Timing timing;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double seconds = timer.nsecsElapsed() / 1e9;
        timing.first = run == 0 ? seconds : timing.first;
        timing.best = run == 0 ? seconds : std::min(timing.best, seconds);
    }
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QByteArray listing = makeListing();
    const double megabytes = listing.size() / 1e6;

    // Each run parses while the entries of the run before are still held, as the remote tree
    // still holds a folder's old children while it reads the folder's new listing; then the old
    // entries go. The first run takes fresh memory from the system, which costs a page fault
    // per page touched.
    ListingLines held;
    const Timing parse = timeRuns(ParseRuns, [&] {
        ListingLines lines = SplitListing(listing);
        held = std::move(lines);
    });
    const double entries = static_cast<double>(held.lineCount);
    std::printf("listing: %.0f lines, %.1f MB\n", entries, megabytes);
    std::printf("%-30s %10s %10s %14s\n", "", "ms", "MB/s", "entries/s");
    std::printf("%-30s %10.1f %10.0f %14.0f\n", "parse, first run", parse.first * 1e3, megabytes / parse.first,
                entries / parse.first);
    std::printf("%-30s %10.1f %10.0f %14.0f\n", "parse, best run", parse.best * 1e3, megabytes / parse.best,
                entries / parse.best);

    QWidget view;
    view.resize(240, 320);
    NoStatus status;
    NoRequests requests;
    RemotePane pane(&view, status, requests, QFont(QStringLiteral("Tahoma")));
    pane.CreateRemotePane();
    view.show();
    const Timing show = timeRuns(ShowRuns, [&] {
        g_quietSelection = 1;
        pane.ShowListing(listing);
    });
    std::printf("%-30s %10.1f %10.0f %14.0f\n", "show in the pane, first run", show.first * 1e3, megabytes / show.first,
                entries / show.first);
    std::printf("%-30s %10.1f %10.0f %14.0f\n", "show in the pane, best run", show.best * 1e3, megabytes / show.best,
                entries / show.best);
    const Timing clear = timeRuns(1, [&] { pane.OnDisconnected(); });
    std::printf("%-30s %10.1f\n", "clear the remote tree", clear.first * 1e3);
    return 0;
}
