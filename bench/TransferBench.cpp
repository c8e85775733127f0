// How fast the engine moves a large file, and how much memory it takes for it, against
// pyftpdlib and vsftpd on loopback, beside curl and lftp moving the same file in the same mode
// (active, or passive with the third argument "passive"); with the fourth argument "tls",
// against vsftpd requiring explicit TLS, encrypted, beside lftp and curl doing the same;
// and how fast it uploads the memory pseudo file "ROM.BIN". The clients take turns within
// each run, in an order that rotates from run to run, so that a busy moment of the machine
// does not fall on one of them only. Where the engine's uploads spend their time is printed
// too: each point its threads reach, from the request to the server's 226.
//   build/bench/transfer_bench [runs] [MiB] [active|passive] [tls]
#include "EngineHarness.h"
#include "EventLoopWait.h"
#include "Figures.h"
#include "ReferenceClients.h"
#include "StepBreakdown.h"

#include "engine/DocumentContext.h"
#include "engine/ReplyReader.h"
#include "framework/Settings.h"
#include "platform/DeviceMemory.h"
#include "platform/UiBridge.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"
#include "support/FtpServer.h"
#include "support/TempDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <optional>

namespace {

using namespace figures;

constexpr std::uint32_t RegionBase = 0x80000000; // the device memory that ROM.BIN sends
constexpr std::uint64_t RegionSize = 16 * MiB;
constexpr std::chrono::seconds TransferLimit{300};
constexpr double DownloadGoal = 1.05;
constexpr double UploadGoal = 1.00;

// One transfer of the engine: what it cost until WM_FTP_TRANSFER_DONE, and its time until the
// server's 226 for it.
struct EngineRun {
    EngineSample done;
    double confirmedMs = 0;
};

// The engine connected to one server, as the client's document drives it.
class EngineSession {
public:
    EngineSession(const FtpServer& server, const TempDevice& device, bool passive)
    {
        m_settings.FTPPort = server.port();
        m_settings.PassiveMode = passive ? 1 : 0;
        m_settings.TLSMode = server.security() == FtpSecurity::ExplicitTls ? Settings::TlsRequired : Settings::TlsNone;
        device.installDataFolder();
        m_document.OnNewDocument({device.device(), loadString(IDS_APP_FOLDER), {}, m_settings, m_status});
        m_document.SetProbe(&m_uploadSteps);
        m_view.attach(m_document);
        // The test server's certificate is trusted as a user would trust it on first contact.
        DocumentDialogs dialogs;
        dialogs.trustCertificate
            = [](const QString&, std::uint16_t, const platform::CertificateFacts&) { return true; };
        m_document.SetDialogs(dialogs);
        m_profile.UserName = server.user();
        m_profile.Password = server.password();
        m_connected = ConnectAndWait(m_document, m_profile);
    }

    bool connected() const { return m_connected; }
    // Where the uploads' time went, from the request to the server's 226.
    const StepBreakdown& uploadSteps() const { return m_uploadSteps; }

    // Downloads as the Download command does: into a sibling that replaces `target` at the end.
    std::optional<EngineRun> download(const QByteArray& remote, const QString& target)
    {
        CommandRequest request = DownloadRequest(remote, target, 0);
        if (!request.received)
            return std::nullopt;
        return transfer(CMD_RETR, std::move(request));
    }

    std::optional<EngineRun> upload(const QString& local, const QByteArray& remote)
    {
        CommandRequest request = UploadRequest(local, remote);
        if (!request.file)
            return std::nullopt;
        return transfer(CMD_STOR, std::move(request), &m_uploadSteps);
    }

    // Sends a range of device memory: the request carries a base address and a length where
    // upload() carries an open file.
    std::optional<EngineRun> uploadMemory(std::uint32_t base, std::uint64_t size, const QByteArray& remote)
    {
        CommandRequest request;
        request.argument = remote;
        request.memoryBase = base;
        request.length = size;
        return transfer(CMD_STOR, std::move(request));
    }

private:
    // With `steps`, the transfer's points join that breakdown.
    std::optional<EngineRun> transfer(std::uint16_t command, CommandRequest request, StepBreakdown* steps = nullptr)
    {
        if (steps)
            steps->start();
        const int done = m_view.count(WM_FTP_TRANSFER_DONE);
        const int aborted = abortedCount();
        const int confirmed = confirmations();
        m_document.OnBinary();

        EngineMeter meter;
        meter.start();
        if (!m_document.StartTransfer(command, std::move(request)))
            return std::nullopt;
        if (!waitFor([&] { return m_view.count(WM_FTP_TRANSFER_DONE) > done || abortedCount() > aborted; },
                     TransferLimit)
            || m_view.count(WM_FTP_TRANSFER_DONE) == done)
            return std::nullopt;
        EngineRun run{meter.sample()};
        if (!waitFor([&] { return confirmations() > confirmed; }, TransferLimit))
            return std::nullopt;
        run.confirmedMs = meter.milliseconds();
        if (!waitFor([&] { return !m_document.IsBusy(); }, TransferLimit))
            return std::nullopt;
        if (steps)
            steps->endRun();
        return run;
    }

    int abortedCount() const { return static_cast<int>(std::ranges::count(m_status.ids(), IDS_ABORTED)); }

    // Counts the 226 replies of the whole session, not of one transfer; only the difference from
    // an earlier count has a meaning.
    int confirmations() const
    {
        return static_cast<int>(std::ranges::count_if(
            m_view.replies(), [](const QByteArray& reply) { return ReplyReader::codeOf(reply) == 226; }));
    }

    Settings m_settings;
    RecordingStatus m_status;
    RecordingView m_view;        // outlives the document, which sends to it
    StepBreakdown m_uploadSteps; // outlives the document, whose workers stamp it
    CTidewinderDoc m_document;
    CHostProfile m_profile{QStringLiteral("127.0.0.1"), QStringLiteral("bench")};
    bool m_connected = false;
};

// A client of the comparison: the engine, or one of the reference clients.
enum class Client { Engine, Curl, Lftp };
// The base order that ServerBench::run rotates; run 0 uses it as it stands.
constexpr std::array AllClients{Client::Engine, Client::Curl, Client::Lftp};

// The name serves in the report and also in file names, such as "up-curl.bin", so it has to differ
// between clients and suit a path.
const char* toString(Client client)
{
    switch (client) {
    case Client::Engine:
        return "engine";
    case Client::Curl:
        return "curl";
    case Client::Lftp:
        return "lftp";
    }
    return "";
}

// Only for the reference clients: Client::Engine would come out as Lftp, so callers deal with the
// engine before they get here.
ReferenceClient referenceOf(Client client)
{
    return client == Client::Curl ? ReferenceClient::Curl : ReferenceClient::Lftp;
}

// Everything one server's runs measured.
struct Results {
    std::map<Client, Timings> downloads;
    std::map<Client, Timings> uploads;
    Series engineUploadConfirmedMs;
    // The reference clients' time for an empty file: their start, login and one exchange.
    std::map<Client, Series> fixedMs;
    Series peakAboveIdleMiB;
    Timings memoryUploads;
    Problems problems;
};

class ServerBench {
public:
    ServerBench(FtpServerKind kind, const QString& source, std::uint64_t size, const QString& region, bool passive,
                FtpSecurity security)
        : m_kind(kind)
        , m_server(kind, security)
        , m_source(source)
        , m_size(size)
        , m_region(region)
        , m_references(m_server, passive)
    {
        QFile::copy(source, m_server.root() + QStringLiteral("/big.bin"));
        m_server.write(QStringLiteral("empty.bin"), {});
        const QString regionFolder = m_device.devicePath(platform::DeviceMemory::regionFolder());
        QDir().mkpath(regionFolder);
        // The region's image is named by its first address in hexadecimal.
        QFile::copy(region,
                    QDir(regionFolder).filePath(QString::number(RegionBase, 16).toUpper() + QStringLiteral(".rom")));
        m_engine.emplace(m_server, m_device, passive);
        for (Client client : AllClients) {
            if (const auto reason = unavailable(client))
                m_results.problems.add(*reason);
        }
    }

    bool ready() const { return m_engine->connected(); }

    void run(int index)
    {
        // Comparing whole files is slow, so only the first run does it; later runs check the size
        // alone. The comparison happens after a client's time has been taken.
        const bool verify = index == 0;
        for (std::size_t turn = 0; turn < AllClients.size(); ++turn) {
            // Run 0 goes engine, curl, lftp; run 1 goes curl, lftp, engine, since (0 + 1) % 3 = 1
            // comes first. Over three runs each client has had each place once.
            const Client client = AllClients[(turn + static_cast<std::size_t>(index)) % AllClients.size()];
            if (available(client))
                download(client, verify);
            // Repeated in each run, so that the fixed cost is sampled under the same load as the
            // transfers it is later subtracted from. The engine is already logged in and has no
            // such cost.
            if (client != Client::Engine && available(client))
                downloadEmpty(client);
        }
        for (std::size_t turn = 0; turn < AllClients.size(); ++turn) {
            const Client client = AllClients[(turn + static_cast<std::size_t>(index)) % AllClients.size()];
            if (available(client))
                upload(client, verify);
        }
        uploadMemory(verify);
    }

    void print(int runs) const;

private:
    bool available(Client client) const { return !unavailable(client); }

    std::optional<QString> unavailable(Client client) const
    {
        if (client == Client::Engine)
            return std::nullopt;
        // Encrypted, curl in active mode waits for ever on vsftpd's data connection: the
        // encrypted runs compare with lftp.
        if (client == Client::Curl && m_server.security() == FtpSecurity::ExplicitTls)
            return QStringLiteral("curl: not in the encrypted runs");
        return ReferenceClients::unavailableReason(referenceOf(client));
    }

    void download(Client client, bool verify)
    {
        const QString local = m_local.filePath(QStringLiteral("%1.bin").arg(toString(client)));
        if (client == Client::Engine) {
            const auto run = m_engine->download("big.bin", local);
            if (run) {
                m_results.downloads[client].add(run->done.milliseconds, run->done.cpuSeconds);
                m_results.peakAboveIdleMiB.add(run->done.peakAboveIdleMiB);
            }
            m_results.problems.check(run.has_value(), toString(client), "download failed");
        } else {
            m_results.problems.record(m_results.downloads[client],
                                      m_references.download(referenceOf(client), QStringLiteral("big.bin"), local),
                                      toString(client), "download failed");
        }
        m_results.problems.checkCopy(local, m_source, toString(client), verify);
    }

    void downloadEmpty(Client client)
    {
        const QString local = m_local.filePath(QStringLiteral("empty.bin"));
        const auto run = m_references.download(referenceOf(client), QStringLiteral("empty.bin"), local);
        if (run)
            m_results.fixedMs[client].add(run->milliseconds);
        m_results.problems.check(run.has_value(), toString(client), "download of an empty file failed");
        QFile::remove(local);
    }

    void upload(Client client, bool verify)
    {
        const QString name = QStringLiteral("up-%1.bin").arg(toString(client));
        if (client == Client::Engine) {
            const auto run = m_engine->upload(m_source, name.toLatin1());
            if (run) {
                m_results.uploads[client].add(run->done.milliseconds, run->done.cpuSeconds);
                m_results.engineUploadConfirmedMs.add(run->confirmedMs);
            }
            m_results.problems.check(run.has_value(), toString(client), "upload failed");
        } else {
            m_results.problems.record(m_results.uploads[client],
                                      m_references.upload(referenceOf(client), m_source, name), toString(client),
                                      "upload failed");
        }
        m_results.problems.checkCopy(m_server.root() + QLatin1Char('/') + name, m_source, toString(client), verify);
    }

    void uploadMemory(bool verify)
    {
        const auto run = m_engine->uploadMemory(RegionBase, RegionSize, "ROM.BIN");
        if (run)
            m_results.memoryUploads.add(run->confirmedMs, run->done.cpuSeconds);
        m_results.problems.check(run.has_value(), toString(Client::Engine), "ROM.BIN upload failed");
        m_results.problems.checkCopy(m_server.root() + QStringLiteral("/ROM.BIN"), m_region, toString(Client::Engine),
                                     verify);
    }

    // The order matters: m_references is built from m_server and keeps a reference to it, so the
    // server must be constructed first. Destruction runs backwards, which ends the engine session
    // before the device and the server go.
    FtpServerKind m_kind;
    FtpServer m_server;
    QString m_source;
    std::uint64_t m_size;
    QString m_region;
    TempDevice m_device;
    QTemporaryDir m_local;
    ReferenceClients m_references;
    std::optional<EngineSession> m_engine;
    Results m_results;
};

// The engine's time over the faster reference client's, for the minimum and the median: over
// the clients' whole time, and over that time less their fixed cost (start, login, one
// exchange), which the engine's time does not include. The goal is judged on the second.
void printRatio(const Series& engine, const std::map<Client, Timings>& timings, const std::map<Client, Series>& fixedMs,
                double goal)
{
    const std::optional<Fastest> fastest = fastestOf(timings, Client::Engine);
    const std::optional<Fastest> net = fastestOf(timings, Client::Engine, [&](Client client) {
        return fixedMs.contains(client) ? fixedMs.at(client).median() : 0;
    });
    if (engine.empty() || !fastest) {
        std::printf("  %-9s engine / faster of curl and lftp: no figure\n", "");
        return;
    }
    const double ratio = engine.median() / net->median;
    std::printf("  %-9s engine / faster of curl and lftp: %.3f / %.3f; less their fixed cost: "
                "%.3f / %.3f   (goal <= %.2f: %s)\n",
                "", engine.min() / fastest->min, engine.median() / fastest->median, engine.min() / net->min, ratio,
                goal, ratio <= goal ? "met" : "MISSED");
}

void ServerBench::print(int runs) const
{
    std::printf("\n%s: %.0f MiB random file, %d interleaved runs; figures are min / median, "
                "MB = 10^6 bytes, CPU = median CPU time of the client process\n",
                toString(m_kind), m_size / double(MiB), runs);
    for (Client client : AllClients) {
        if (m_results.downloads.contains(client))
            printTimings("download", toString(client), m_results.downloads.at(client), m_size);
    }
    if (m_results.downloads.contains(Client::Engine))
        printRatio(m_results.downloads.at(Client::Engine).milliseconds, m_results.downloads, m_results.fixedMs,
                   DownloadGoal);

    for (Client client : AllClients) {
        if (!m_results.uploads.contains(client))
            continue;
        printTimings("upload", client == Client::Engine ? "engine (to done)" : toString(client),
                     m_results.uploads.at(client), m_size);
        if (client == Client::Engine)
            printTimings("", "engine (to 226)",
                         {m_results.engineUploadConfirmedMs, m_results.uploads.at(client).cpuSeconds}, m_size);
    }
    // The reference clients' times end with the server's 226, so the engine's do too here.
    printRatio(m_results.engineUploadConfirmedMs, m_results.uploads, m_results.fixedMs, UploadGoal);
    m_engine->uploadSteps().print(QStringLiteral("  %1 engine upload").arg(toString(m_kind)).toUtf8().constData());

    for (const auto& [client, fixed] : m_results.fixedMs)
        std::printf("  %-9s %-16s %8.1f / %8.1f ms   (start, login, an empty file)\n", "fixed", toString(client),
                    fixed.min(), fixed.median());
    if (!m_results.peakAboveIdleMiB.empty())
        printPeakMemory("the download", m_results.peakAboveIdleMiB);
    printTimings("ROM.BIN", "engine (to 226)", m_results.memoryUploads, RegionSize);
    m_results.problems.print();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    platform::ui::install();
    const auto [runs, size] = runsAndSizeOf(argc, argv);
    const bool passive = argc > 3 && QByteArray(argv[3]) == "passive";
    const bool tls = argc > 4 && QByteArray(argv[4]) == "tls";
    std::printf("%s mode%s\n", passive ? "passive" : "active", tls ? ", explicit TLS" : "");

    QTemporaryDir files;
    const QString source = files.filePath(QStringLiteral("big.bin"));
    const QString region = files.filePath(QStringLiteral("region.rom"));
    if (!writeRandomFile(source, size) || !writeRandomFile(region, RegionSize)) {
        std::printf("cannot write the files to transfer in %s\n", qPrintable(files.path()));
        return 1;
    }
    std::printf("load average at the start: %s\n", qPrintable(loadAverage()));

    std::vector<std::unique_ptr<ServerBench>> benches;
    // Encrypted, vsftpd alone: pyftpdlib's TLS in Python would measure the server, not the clients.
    const std::vector<FtpServerKind> kinds
        = tls ? std::vector{FtpServerKind::Vsftpd} : std::vector{FtpServerKind::Pyftpdlib, FtpServerKind::Vsftpd};
    for (FtpServerKind kind : kinds) {
        if (const auto reason = FtpServer::unavailableReason(kind)) {
            std::printf("%s: skipped (%s)\n", toString(kind), reason->c_str());
            continue;
        }
        auto bench = std::make_unique<ServerBench>(kind, source, size, region, passive,
                                                   tls ? FtpSecurity::ExplicitTls : FtpSecurity::Plain);
        if (!bench->ready()) {
            std::printf("%s: the engine could not connect\n", toString(kind));
            continue;
        }
        benches.push_back(std::move(bench));
    }
    // The servers take turns too, run by run.
    for (int index = 0; index < runs; ++index) {
        for (const auto& bench : benches)
            bench->run(index);
    }
    for (const auto& bench : benches)
        bench->print(runs);
    std::printf("\nload average at the end: %s\n", qPrintable(loadAverage()));
    return 0;
}
