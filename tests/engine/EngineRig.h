#pragma once

// The engine as its tests drive it: the document on a fresh device with the program's data
// folder installed, the settings it reads, a status box, a view and message boxes that record
// what reaches them, the profile it connects with, and a folder of the test's own for the
// files it transfers. Its data ports are a block of this test process's own.
//
// A fixture declares the rig after the server it talks to, so that the document ends its
// session and its workers before the server goes:
//
//     std::optional<FtpServer> m_server;
//     EngineRig m_rig;
//     ...
//     m_rig.aimAt(m_server->port(), m_server->user(), m_server->password());
//     ASSERT_TRUE(m_rig.connect());

#include "EngineHarness.h"

#include "framework/Settings.h"
#include "support/BytesPrinter.h"
#include "support/RecordedMessages.h"
#include "support/TempDevice.h"

#include <QTemporaryDir>

inline constexpr int Patience = 10000; // ms: a generous bound for loopback exchanges

class EngineRig {
public:
    explicit EngineRig(const QString& address = QStringLiteral("127.0.0.1"));
    EngineRig(const EngineRig&) = delete;
    EngineRig& operator=(const EngineRig&) = delete;

    // Points the FTPPort setting and the profile at a server that logs `user` in.
    void aimAt(std::uint16_t port, const QString& user, const QString& password);

    // Connects with the profile as the Connect command does and waits until the login has
    // ended: true when the document is connected.
    bool connect();
    // Until no transfer is asked for or running, and a connection that was ended has said its
    // goodbye (its transfer ends with it).
    bool waitIdle();
    // Until the view holds `count` listings.
    bool waitForListings(std::size_t count);
    // Lists the current folder again: true once the listing is in the view.
    bool listAgain();
    // Starts a download of `remote` into `local` or an upload of `local` to `remote`, in
    // binary mode, as the Download and Upload commands do; false when it could not start.
    bool startDownload(const QByteArray& remote, const QString& local, std::uint64_t length = 0);
    bool startUpload(const QString& local, const QByteArray& remote);
    // Until the view has been told of `count` completed transfers and the engine is idle.
    bool waitForTransfers(int count);
    // The bytes a download has written so far into its sibling file in `folder` (`local` when
    // none is named); -1 when there is none.
    qint64 partialSize(const QString& folder = {}) const;

    TempDevice device;
    QTemporaryDir local;
    Settings settings;
    RecordingStatus status;
    RecordingView view;
    RecordedMessages messages;
    CHostProfile profile;
    CTidewinderDoc document; // ends its workers before the records and the profile they use go
};
