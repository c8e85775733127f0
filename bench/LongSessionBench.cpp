// A long session on one connection to pyftpdlib: folder changes, each with its listing, and
// downloads and uploads of a few bytes to a few MiB, every tenth of them refused by the server
// (a name that does not exist; an upload into a folder that does not exist or onto a folder),
// each waited for until the engine is idle again. What the process holds (resident memory,
// open file descriptors, threads) is printed after the connection and one warm-up round, as
// the rounds go on, and at the end: the goal is that it stays flat. With the default 200
// rounds: 1000 folder changes, 200 downloads, 200 uploads.
//   build/bench/long_session_bench [rounds]
#include "EngineHarness.h"
#include "EventLoopWait.h"
#include "ProcessStatus.h"

#include "engine/DocumentContext.h"
#include "engine/ReplyReader.h"
#include "framework/Settings.h"
#include "platform/UiBridge.h"
#include "resources/StringIds.h"
#include "support/FtpServer.h"
#include "support/TempDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace {

constexpr int DefaultRounds = 200;
constexpr int FolderChangesPerRound = 5;
constexpr int Folders = 4;
constexpr int FilesPerFolder = 20;
constexpr int RefusedEvery = 10; // every tenth download and upload is refused
constexpr int Checkpoints = 4;   // rows printed between the start and the end
// The problems kept for the report: a failing run's notes must not make its memory grow.
constexpr std::size_t ProblemsKept = 20;
constexpr std::chrono::seconds StepLimit{60};
// The engine clears its busy flag just after its last message of a step, and no event says so:
// the waits look at it this often.
constexpr std::chrono::milliseconds IdleTick{1};
// The sizes the transfers take turns with: a few bytes to a few MiB.
constexpr std::array<qsizetype, 5> Sizes{3, 517, 64 * 1024, 1024 * 1024 + 1, 3 * 1024 * 1024 + 5};

QByteArray contentOfSize(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + size) % 251);
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the process holds at one moment.
struct Footprint {
    static Footprint now() { return {statusKiB("VmRSS"), procEntries("fd"), procEntries("task")}; }

    long residentKiB;
    long descriptors;
    long threads;
};

void printRow(const char* label, const Footprint& footprint)
{
    std::printf("  %-12s %10.1f MiB %6ld %8ld\n", label, footprint.residentKiB / 1024.0, footprint.descriptors,
                footprint.threads);
}

// How the steps of the session ended.
struct Tally {
    int folderChanges = 0;
    int downloads = 0;
    int downloadsRefused = 0;
    int uploads = 0;
    int uploadsRefused = 0;
    std::vector<QString> problems;
};

enum class Outcome { Done, Refused, Failed };

// The engine on one connection, driven as the client's document drives it, with a view that
// forgets each step's messages before the next so that only the engine's memory is measured.
class LongSession {
public:
    explicit LongSession(FtpServer& server)
        : m_server(server)
    {
        for (int folder = 0; folder < Folders; ++folder) {
            for (int file = 0; file < FilesPerFolder; ++file)
                server.write(QStringLiteral("folder%1/entry %2.txt").arg(folder).arg(file), "x");
        }
        for (qsizetype size : Sizes) {
            server.write(serverName(size), contentOfSize(size));
            QFile local(uploadSource(size));
            if (local.open(QIODevice::WriteOnly))
                local.write(contentOfSize(size));
        }
        m_settings.FTPPort = server.port();
        m_document.OnNewDocument({m_device.device(), m_device.installDataFolder(), {}, m_settings, m_status});
        m_view.attach(m_document);
        CHostProfile profile(QStringLiteral("127.0.0.1"), QStringLiteral("bench"));
        profile.UserName = server.user();
        profile.Password = server.password();
        m_connected = ConnectAndWait(m_document, profile);
    }

    bool connected() const { return m_connected && m_document.IsConnected(); }
    const Tally& tally() const { return m_tally; }

    // One of each step: a folder change, a download and an upload of each size, and the
    // refusals. The counts start again after it; its problems stay.
    void warmUp()
    {
        changeFolder(QStringLiteral("/folder0"));
        for (qsizetype size : Sizes) {
            download(size);
            upload(size);
        }
        downloadMissing();
        uploadRefused("/no such folder/upload.bin");
        uploadRefused("/folder0");
        m_tally = Tally{.problems = std::move(m_tally.problems)};
    }

    // One round: its folder changes, one download and one upload.
    void round(int index)
    {
        for (int change = 0; change < FolderChangesPerRound; ++change)
            changeFolder(QStringLiteral("/folder%1").arg((index * FolderChangesPerRound + change) % Folders));
        if (index % RefusedEvery == RefusedEvery - 1) {
            downloadMissing();
            uploadRefused(index / RefusedEvery % 2 ? "/no such folder/upload.bin" : "/folder0");
        } else {
            const qsizetype size = Sizes[static_cast<std::size_t>(index) % Sizes.size()];
            download(size);
            upload(size);
        }
    }

private:
    static QString serverName(qsizetype size) { return QStringLiteral("file-%1.bin").arg(size); }
    // The transfers name their files from the root: the folder changes move the working folder.
    static QByteArray fromRoot(const QString& name) { return (QLatin1Char('/') + name).toUtf8(); }
    QString uploadSource(qsizetype size) const { return m_local.filePath(QStringLiteral("up-%1.bin").arg(size)); }
    QString downloadTarget() const { return m_local.filePath(QStringLiteral("download.bin")); }
    QString uploadTarget() const { return m_server.root() + QStringLiteral("/upload.bin"); }

    void changeFolder(const QString& path)
    {
        forget();
        m_document.ChangeRemoteFolder(path);
        if (!waitFor([&] { return !m_view.listings().empty() && !m_document.IsBusy(); }, StepLimit, IdleTick))
            problem(QStringLiteral("the folder change to %1 brought no listing").arg(path));
        else if (!m_view.listings().front().contains(QStringLiteral("entry %1.txt").arg(FilesPerFolder - 1).toUtf8()))
            problem(QStringLiteral("the listing of %1 lacks a file").arg(path));
        else
            ++m_tally.folderChanges;
    }

    void download(qsizetype size)
    {
        const Outcome outcome = transfer(
            CMD_RETR, DownloadRequest(fromRoot(serverName(size)), downloadTarget(), static_cast<std::uint64_t>(size)));
        if (outcome == Outcome::Done && readFile(downloadTarget()) == contentOfSize(size))
            ++m_tally.downloads;
        else
            problem(QStringLiteral("the download of %1 bytes failed").arg(size));
        QFile::remove(downloadTarget());
    }

    // A download of a name that does not exist: refused, and nothing left behind (the local
    // folder holds the files to upload only).
    void downloadMissing()
    {
        if (transfer(CMD_RETR, DownloadRequest("/missing.bin", downloadTarget(), 0)) == Outcome::Refused
            && QDir(m_local.path()).entryList(QDir::Files | QDir::Hidden).size() == qsizetype(Sizes.size()))
            ++m_tally.downloadsRefused;
        else
            problem(QStringLiteral("the download of a missing file was not refused as it should be"));
    }

    void upload(qsizetype size)
    {
        if (transfer(CMD_STOR, UploadRequest(uploadSource(size), "/upload.bin")) == Outcome::Done
            && readFile(uploadTarget()) == contentOfSize(size))
            ++m_tally.uploads;
        else
            problem(QStringLiteral("the upload of %1 bytes failed").arg(size));
        QFile::remove(uploadTarget());
    }

    void uploadRefused(const QByteArray& remote)
    {
        if (transfer(CMD_STOR, UploadRequest(uploadSource(Sizes.front()), remote)) == Outcome::Refused)
            ++m_tally.uploadsRefused;
        else
            problem(QStringLiteral("the upload to \"%1\" was not refused").arg(QString::fromUtf8(remote)));
    }

    // A transfer in image mode, as the Download and Upload commands start one (the listings
    // switch to ASCII), until the engine is idle again: refused when the server said 550.
    Outcome transfer(std::uint16_t command, CommandRequest request)
    {
        forget();
        m_document.OnBinary();
        if (!m_document.StartTransfer(command, std::move(request))
            || !waitFor([&] { return !m_document.IsBusy(); }, StepLimit, IdleTick))
            return Outcome::Failed;
        const std::vector<QByteArray> replies = m_view.replies();
        const bool said550
            = std::ranges::any_of(replies, [](const QByteArray& reply) { return ReplyReader::codeOf(reply) == 550; });
        if (m_status.showedId(IDS_REJECTED) && said550)
            return Outcome::Refused;
        return m_status.showedId(IDS_REJECTED) || m_status.showedId(IDS_ABORTED) ? Outcome::Failed : Outcome::Done;
    }

    void forget()
    {
        m_view.clear();
        m_status.clear();
    }

    void problem(const QString& text)
    {
        if (m_tally.problems.size() < ProblemsKept)
            m_tally.problems.push_back(text);
    }

    FtpServer& m_server;
    TempDevice m_device;
    QTemporaryDir m_local;
    Settings m_settings;
    RecordingStatus m_status;
    RecordingView m_view; // outlives the document, which sends to it
    CTidewinderDoc m_document;
    bool m_connected = false;
    Tally m_tally;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::ui::install();
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : DefaultRounds;

    FtpServer server(FtpServerKind::Pyftpdlib);
    LongSession session(server);
    if (!session.connected()) {
        std::printf("the engine could not connect to %s\n", toString(server.kind()));
        return 1;
    }
    session.warmUp();

    const Footprint start = Footprint::now();
    std::printf("long session against %s: %d rounds of %d folder changes, a download and an upload\n",
                toString(server.kind()), rounds, FolderChangesPerRound);
    std::printf("  %-12s %14s %6s %8s\n", "", "resident", "fds", "threads");
    printRow("start", start);
    QElapsedTimer clock;
    clock.start();
    for (int index = 0; index < rounds; ++index) {
        session.round(index);
        const int done = index + 1;
        if (done < rounds && done % std::max(1, rounds / (Checkpoints + 1)) == 0)
            printRow(qPrintable(QStringLiteral("round %1").arg(done)), Footprint::now());
    }
    const double seconds = clock.nsecsElapsed() / 1e9;
    const Footprint end = Footprint::now();
    printRow("end", end);

    const Tally& tally = session.tally();
    std::printf("  elapsed %.1f s; %d folder changes listed, %d downloads (%d more refused with 550), "
                "%d uploads (%d more refused with 550); still connected: %s\n",
                seconds, tally.folderChanges, tally.downloads, tally.downloadsRefused, tally.uploads,
                tally.uploadsRefused, session.connected() ? "yes" : "NO");
    std::printf("  growth from start to end: %+ld KiB resident, %+ld fds, %+ld threads (goal: flat)\n",
                end.residentKiB - start.residentKiB, end.descriptors - start.descriptors, end.threads - start.threads);
    for (const QString& problem : tally.problems)
        std::printf("  problem: %s\n", qPrintable(problem));
    return 0;
}
