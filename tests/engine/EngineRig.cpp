/*
 * Builds a document on a temporary device and drives it through small blocking helpers, so a test
 * reads as aim, connect, start, wait. The waits written here poll with qWaitFor, which keeps the
 * event loop running so that queued work still reaches the document and the view; each returns
 * false once Patience has passed.
 */
#include "EngineRig.h"

#include "engine/DocumentContext.h"
#include "support/HostsTestSupport.h"

#include <QDir>
#include <QTest>
#include <stdexcept>

EngineRig::EngineRig(const QString& address)
    : profile(address, QStringLiteral("Test server"))
{
    device.installDataFolder();
    const DocumentContext context{device.device(), kAppFolder, QStringLiteral("user@example.com"), settings, status};
    // A constructor cannot return a failure and gtest's ASSERT macros cannot be used in one, so
    // this throws.
    if (!document.OnNewDocument(context))
        throw std::runtime_error("the document did not start on the test device");
    view.attach(document);
    document.NextDataPort = TestDataPort();
}

void EngineRig::aimAt(std::uint16_t port, const QString& user, const QString& password)
{
    settings.FTPPort = port;
    profile.UserName = user;
    profile.Password = password;
}

bool EngineRig::connect()
{
    return ConnectAndWait(document, profile, Patience);
}

bool EngineRig::waitIdle()
{
    return QTest::qWaitFor([&] { return !document.IsBusy() && !document.IsSayingGoodbye(); }, Patience);
}

bool EngineRig::waitForListings(std::size_t count)
{
    return QTest::qWaitFor([&] { return view.listings().size() >= count; }, Patience);
}

bool EngineRig::listAgain()
{
    // Counted before the request, so only a new listing satisfies the wait: with 2 held, it waits
    // for 3.
    const std::size_t before = view.listings().size();
    document.RequestListing();
    return waitForListings(before + 1);
}

bool EngineRig::startDownload(const QByteArray& remote, const QString& local, std::uint64_t length)
{
    document.OnBinary();
    CommandRequest request = DownloadRequest(remote, local, length);
    request.binary = true;
    return request.received && document.StartTransfer(CMD_RETR, std::move(request));
}

bool EngineRig::startUpload(const QString& local, const QByteArray& remote)
{
    document.OnBinary();
    CommandRequest request = UploadRequest(local, remote);
    return request.file && document.StartTransfer(CMD_STOR, std::move(request));
}

bool EngineRig::waitForTransfers(int count)
{
    // The count must match exactly, so a test passes the running total, not the number of new
    // transfers.
    return QTest::qWaitFor([&] { return view.count(WM_FTP_TRANSFER_DONE) == count; }, Patience) && waitIdle();
}

qint64 EngineRig::partialSize(const QString& folder) const
{
    // Without QDir::Hidden, hidden files would be left out. An empty part file gives 0, not -1.
    const QFileInfoList parts = QDir(folder.isEmpty() ? local.path() : folder)
                                    .entryInfoList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
    return parts.isEmpty() ? -1 : parts.front().size();
}
