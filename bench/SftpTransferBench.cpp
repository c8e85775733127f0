// How fast the engine moves a large file over SFTP, and how much memory it takes for it, against
// OpenSSH's sshd on loopback, beside OpenSSH's sftp (batch mode), curl and lftp moving the same
// file in the same run. With `rtt MS`, every client reaches the server through a relay that
// makes the round trip MS milliseconds long, as a network would. The clients take turns within
// each run, in an order that rotates from run to run, so that a busy moment of the machine does
// not fall on one of them only. Every client's time runs from its start to the server's
// confirmation of the file's close; the reference clients' include their start and login, the
// engine's do not. Over a link with a round trip the login takes some tens of round trips: a
// run of 1 MiB shows about how long.
//   build/bench/sftp_transfer_bench [runs] [MiB] [rtt MS]
#include "DelayLink.h"
#include "EngineHarness.h"
#include "EventLoopWait.h"
#include "Figures.h"
#include "SftpClients.h"

#include "engine/DocumentContext.h"
#include "framework/Settings.h"
#include "platform/UiBridge.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "support/SftpServer.h"
#include "support/TempDevice.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>

namespace {

using namespace figures;

constexpr std::chrono::seconds TransferLimit{300};
constexpr double Goal = 1.0;

// The engine connected to the server as the client's document drives it, logged in with the
// key in HOME's .ssh, the server's host key trusted as a user would on first contact.
class EngineSession {
public:
    // `port`: the server's, or that of the relay in front of it.
    EngineSession(const SftpServer& server, quint16 port, const TempDevice& device)
    {
        device.installDataFolder();
        m_document.OnNewDocument({device.device(), loadString(IDS_APP_FOLDER), {}, m_settings, m_status});
        m_view.attach(m_document);
        DocumentDialogs dialogs;
        dialogs.trustHostKey = [](const QString&, std::uint16_t, const platform::SshHostKey&) { return true; };
        m_document.SetDialogs(dialogs);
        m_profile.Address = QStringLiteral("sftp://127.0.0.1:%1").arg(port);
        m_profile.UserName = server.user();
        m_connected = ConnectAndWait(m_document, m_profile);
    }

    bool connected() const { return m_connected; }

    // A download (into a sibling that replaces its target at the end) or an upload, as the
    // Download and Upload commands make them, measured until the view hears that it is complete.
    std::optional<EngineSample> transfer(std::uint16_t command, CommandRequest request)
    {
        if (!request.received && !request.file)
            return std::nullopt;
        const int done = m_view.count(WM_FTP_TRANSFER_DONE);
        const auto ended = [&] {
            return m_view.count(WM_FTP_TRANSFER_DONE) > done || std::ranges::count(m_status.ids(), IDS_ABORTED) > 0
                   || !m_document.IsConnected();
        };
        m_status.clear();
        EngineMeter meter;
        meter.start();
        if (!m_document.StartTransfer(command, std::move(request)) || !waitFor(ended, TransferLimit)
            || m_view.count(WM_FTP_TRANSFER_DONE) == done)
            return std::nullopt;
        const EngineSample run = meter.sample();
        if (!waitFor([&] { return !m_document.IsBusy(); }, TransferLimit))
            return std::nullopt;
        return run;
    }

private:
    Settings m_settings;
    RecordingStatus m_status;
    RecordingView m_view; // outlives the document, which sends to it
    CTidewinderDoc m_document;
    CHostProfile m_profile{QString(), QStringLiteral("bench")};
    bool m_connected = false;
};

// A client of the comparison: the engine, or one of the reference clients.
enum class Client { Engine, Sftp, Curl, Lftp };
constexpr std::array AllClients{Client::Engine, Client::Sftp, Client::Curl, Client::Lftp};

SftpClient referenceOf(Client client)
{
    return client == Client::Sftp ? SftpClient::OpenSsh : client == Client::Curl ? SftpClient::Curl : SftpClient::Lftp;
}

const char* toString(Client client)
{
    return client == Client::Engine ? "engine" : toString(referenceOf(client));
}

class Bench {
public:
    Bench(const QString& source, std::uint64_t size, std::optional<double> roundTripMs)
        : m_server(SftpServerKind::OpenSsh, SftpLogin::KeyOnly)
        , m_source(source)
        , m_size(size)
        , m_roundTripMs(roundTripMs)
    {
        if (roundTripMs && !m_link.start(m_server.port(), *roundTripMs))
            return;
        const quint16 port = roundTripMs ? m_link.port() : m_server.port();
        m_references.emplace(m_server, port);
        QFile::copy(source, m_server.root() + QStringLiteral("/big.bin"));
        // The engine finds the client key where OpenSSH's client would.
        m_server.installClientKey(m_home.path());
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qunsetenv("SSH_AUTH_SOCK");
        m_engine.emplace(m_server, port, m_device);
        for (Client client : AllClients) {
            if (client != Client::Engine)
                if (const auto reason = SftpClients::unavailableReason(referenceOf(client)))
                    m_problems.add(*reason);
        }
    }

    // Why the run cannot start, or nothing when it can.
    std::optional<const char*> notReady() const
    {
        if (!m_references)
            return "the delay relay did not start";
        if (!m_engine->connected())
            return "the engine could not connect";
        return std::nullopt;
    }

    void run(int index)
    {
        const bool verify = index == 0;
        for (const bool downloading : {true, false}) {
            for (std::size_t turn = 0; turn < AllClients.size(); ++turn) {
                const Client client = AllClients[(turn + static_cast<std::size_t>(index)) % AllClients.size()];
                if (client == Client::Engine || !SftpClients::unavailableReason(referenceOf(client)))
                    downloading ? download(client, verify) : upload(client, verify);
            }
        }
    }

    void print(int runs) const;

private:
    void download(Client client, bool verify)
    {
        const QString local = m_local.filePath(QStringLiteral("%1.bin").arg(toString(client)));
        const QByteArray remote = m_server.remotePath(QStringLiteral("big.bin"));
        if (client == Client::Engine)
            recordEngine(m_downloads[client], m_engine->transfer(CMD_RETR, DownloadRequest(remote, local, 0)),
                         "download failed");
        else
            m_problems.record(m_downloads[client], m_references->download(referenceOf(client), remote, local),
                              toString(client), "download failed");
        m_problems.checkCopy(local, m_source, toString(client), verify);
    }

    void upload(Client client, bool verify)
    {
        const QString name = QStringLiteral("up-%1.bin").arg(toString(client));
        const QByteArray remote = m_server.remotePath(name);
        if (client == Client::Engine)
            recordEngine(m_uploads[client], m_engine->transfer(CMD_STOR, UploadRequest(m_source, remote)),
                         "upload failed");
        else
            m_problems.record(m_uploads[client], m_references->upload(referenceOf(client), m_source, remote),
                              toString(client), "upload failed");
        m_problems.checkCopy(m_server.root() + QLatin1Char('/') + name, m_source, toString(client), verify);
    }

    void recordEngine(Timings& timings, const std::optional<EngineSample>& run, const char* failure)
    {
        if (run) {
            timings.add(run->milliseconds, run->cpuSeconds);
            m_peakAboveIdleMiB.add(run->peakAboveIdleMiB);
        }
        m_problems.check(run.has_value(), toString(Client::Engine), failure);
    }

    void printDirection(const char* figure, const std::map<Client, Timings>& timings) const;

    SftpServer m_server;
    QString m_source;
    std::uint64_t m_size;
    std::optional<double> m_roundTripMs;
    DelayLink m_link;
    QTemporaryDir m_home;
    TempDevice m_device;
    QTemporaryDir m_local;
    std::optional<SftpClients> m_references;
    std::optional<EngineSession> m_engine;
    std::map<Client, Timings> m_downloads;
    std::map<Client, Timings> m_uploads;
    Series m_peakAboveIdleMiB;
    Problems m_problems;
};

// Each client's line, then the engine's time over the fastest reference client's, for the
// minimum and the median.
void Bench::printDirection(const char* figure, const std::map<Client, Timings>& timings) const
{
    for (const auto& [client, times] : timings)
        printTimings(figure, toString(client), times, m_size);
    const std::optional<Fastest> fastest = fastestOf(timings, Client::Engine);
    if (!timings.contains(Client::Engine) || timings.at(Client::Engine).milliseconds.empty() || !fastest) {
        std::printf("  %-9s engine / fastest of sftp, curl and lftp: no figure\n", "");
        return;
    }
    const Series& engine = timings.at(Client::Engine).milliseconds;
    const double ratio = engine.median() / fastest->median;
    std::printf("  %-9s engine / fastest of sftp, curl and lftp: %.3f / %.3f   (goal <= %.2f: %s)\n", "",
                engine.min() / fastest->min, ratio, Goal, ratio <= Goal ? "met" : "MISSED");
}

void Bench::print(int runs) const
{
    std::printf("\nOpenSSH sshd");
    if (m_roundTripMs)
        std::printf(" through a relay adding %g ms each way (%g ms round trip)", *m_roundTripMs / 2, *m_roundTripMs);
    std::printf(": %.0f MiB random file, %d interleaved runs; figures are min / median, "
                "MB = 10^6 bytes, CPU = median CPU time of the client process\n",
                m_size / double(MiB), runs);
    printDirection("download", m_downloads);
    printDirection("upload", m_uploads);
    if (!m_peakAboveIdleMiB.empty())
        printPeakMemory("a transfer", m_peakAboveIdleMiB);
    m_problems.print();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::ui::install();
    const auto [runs, size] = runsAndSizeOf(argc, argv);
    std::optional<double> roundTripMs;
    if (argc > 4 && std::string_view(argv[3]) == "rtt")
        roundTripMs = std::max(0.0, std::atof(argv[4]));
    if (const auto reason = SftpServer::unavailableReason(SftpServerKind::OpenSsh)) {
        std::printf("OpenSSH sshd: skipped (%s)\n", reason->c_str());
        return 1;
    }
    QTemporaryDir files;
    const QString source = files.filePath(QStringLiteral("big.bin"));
    if (!writeRandomFile(source, size)) {
        std::printf("cannot write the file to transfer in %s\n", qPrintable(files.path()));
        return 1;
    }
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));
    Bench bench(source, size, roundTripMs);
    if (const auto reason = bench.notReady()) {
        std::printf("%s\n", *reason);
        return 1;
    }
    for (int index = 0; index < runs; ++index)
        bench.run(index);
    bench.print(runs);
    std::printf("\nload average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
