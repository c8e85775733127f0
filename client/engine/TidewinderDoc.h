#pragma once

#include "engine/ConnectionBlock.h"
#include "engine/ControlWorker.h"
#include "engine/SftpWorker.h"
#include "framework/CommandTable.h"
#include "framework/WaitCursor.h"
#include "hosts/HostProfile.h"
#include "hosts/HostStore.h"
#include "hosts/RomRange.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CertificatePins;
class KnownHosts;
class SelectionSource;
class FtpMessageHandler;
class QWidget;
class StatusSink;
class ViewChannel;
struct DocumentContext;
struct Settings;
namespace platform {
class Device;
class DeviceMemory;
class IncomingFile;
} // namespace platform

// The dialogs of the document's commands, run by the layer that has widgets.
struct DocumentDialogs {
    // The Connect dialog: the profile to connect to, or none when the user cancels.
    std::function<CHostProfile*()> chooseHost;
    // A question with Yes and No: true for Yes.
    std::function<bool(const QString& question)> confirm;
    // The Rename dialog with both names filled in: true when the user chose OK.
    std::function<bool(QString& oldName, QString& newName)> rename;
    // Whether to trust the certificate that a server shows on first contact: true for Yes.
    std::function<bool(const QString& host, std::uint16_t port, const platform::CertificateFacts& facts)>
        trustCertificate;
    // Whether to trust, in place of the one trusted before, the other certificate that a server
    // now shows (a renewed one, or someone in the middle): true for Yes.
    std::function<bool(const QString& host, std::uint16_t port, const QByteArray& pinnedSha256,
                       const platform::CertificateFacts& presented)>
        trustChangedCertificate;
    // Whether to trust the host key that an SFTP server shows on first contact: true for Yes.
    std::function<bool(const QString& host, std::uint16_t port, const platform::SshHostKey& key)> trustHostKey;
    // Whether to trust, in place of the key trusted before (its fingerprint `knownFingerprint`),
    // the other key that an SFTP server now shows, from the next connection on: true for Yes.
    // The connection that met the changed key ends either way.
    std::function<bool(const QString& host, std::uint16_t port, const QString& knownFingerprint,
                       const platform::SshHostKey& presented)>
        replaceHostKey;
};

// The platform's switch of a thread into kernel mode and back; this platform has none.
using KernelModeSwitchFunction = int (*)(int);

// The client's single document. It saves nothing through document files; it owns the
// session instead: the saved host profiles and the FTP engine with its connection.
class CTidewinderDoc {
public:
    CTidewinderDoc();
    CTidewinderDoc(const CTidewinderDoc&) = delete;
    CTidewinderDoc& operator=(const CTidewinderDoc&) = delete;
    // Ends what is left of the engine: no worker outlives the document.
    ~CTidewinderDoc();

    // The new-document step of the start-up: creates the control block and reads the hosts
    // file, or seeds the list with the default servers when it holds none. False ends the
    // start-up.
    bool OnNewDocument(const DocumentContext& context);
    // Tells the user, once the window is up, what reading the hosts file had to say: a damaged
    // file in the status box, unreadable passwords in a message box over `parent`.
    void ShowLoadNotice(QWidget* parent);
    // Runs when the main window closes, before the frame and the view go: writes the hosts
    // file, empties the list, and disconnects when connected.
    void OnCloseDocument();

    // Registers the commands of the menu "FTP" for the document's life.
    void RegisterCommands(CommandTable& commands);

    // The view that receives the engine's messages; set once, when the view exists.
    void AttachView(FtpMessageHandler& view);
    // The view is going: no engine message reaches it any more.
    void DetachView();
    // The dialogs that the commands run, and where they learn the selection from.
    void SetDialogs(DocumentDialogs dialogs);
    void SetSelectionSource(const SelectionSource& selection);

    // The control connection, on the UI thread. ConnectToHost starts connecting and returns at
    // once; the connection is made (IsConnected) or given up (with its message box) later.
    bool ConnectToHost(const CHostProfile& profile);
    bool KeepAliveProbe();
    void CheckHostAlive();
    void ToggleConnection();

    // Requests to the control worker, on the UI thread. Each is carried out once the commands
    // before it have been answered.
    void ChangeRemoteFolder(const QString& path);
    void RequestWorkingFolder();
    void RequestListing();
    // Hands a download (CMD_RETR into `received`) or an upload (CMD_STOR from `file`; none for
    // the memory pseudo file) of `length` bytes to the control worker, with a buffer of its own
    // of the size that the worker asks for. False when no buffer could be had.
    bool StartTransfer(std::uint16_t command, CommandRequest request);
    // The transfer type, also sent before each download and upload: ASCII or image.
    void OnAscii();
    void OnBinary();
    // The file commands of the menu "FTP" and the tool bar.
    void OnDownload();
    void OnUpload();
    void OnDelete();
    void OnRename();
    // Stops the running transfer, or the attempt to connect.
    void OnStop();

    bool IsConnected() const { return m_connected != 0; }
    // What protects the open connection; none while not connected or connected in the clear.
    const ConnectionSecurity* Security() const;
    bool IsConnecting() const { return m_connecting; }
    // Whether a connection that was ended is still saying its goodbye to the server.
    bool IsSayingGoodbye() const;
    // Connecting, or a transfer asked for and not yet ended.
    bool IsBusy() const;
    // How long the engine waits for the server, and its data connections' buffers (tests
    // shorten and shrink them).
    void SetTuning(const ControlWorker::Tuning& tuning) { m_tuning = tuning; }
    // Where a benchmark watches the engine's threads, from the next connection on; none unless
    // one is installed.
    void SetProbe(EngineProbe* probe) { m_probe = probe; }

    HostList m_hostList;
    // The memory range offered as the pseudo file "ROM.BIN"; the defaults until the ROM
    // Transfer command changes it, for this run only.
    RomRange m_rom;

    // The local port of the next data connection, and the transfer type (1 image, 0 ASCII).
    std::atomic<std::uint16_t> NextDataPort{2034};
    std::atomic<std::int32_t> ImageMode{1};
    KernelModeSwitchFunction KernelModeSwitch = nullptr;

private:
    // Starts the worker of the connection whose block has just been made: the FTP control
    // worker, or the SFTP worker for the host `sftpHost`.
    bool StartControlWorker();
    bool StartSftpWorker(const QString& sftpHost);
    // An SFTP server's host key, on the UI thread (SftpConnection.cpp): the type of the key known
    // for it, and the user's verdict on the key it shows.
    QByteArray KnownHostKeyType(const QString& host, std::uint16_t port) const;
    SftpWorker::HostKeyVerdict CheckHostKey(const QString& host, std::uint16_t port, const platform::SshHostKey& key);
    // The known host keys, telling the user of a damaged file.
    KnownHosts LoadKnownHosts() const;
    void Disconnect();
    // What a worker of connection `connection` runs at the end of its login and when the
    // connection is lost: the document's handler, on the UI thread.
    std::function<void(SessionWorker::LoginResult)> LoginEndedCall(unsigned connection);
    std::function<void()> ConnectionLostCall(unsigned connection);
    void OnLoginEnded(unsigned connection, SessionWorker::LoginResult result);
    void OnConnectionLost(unsigned connection);
    // An encrypted connection's certificate, on the UI thread (CertificateTrust.cpp).
    bool SpokeTlsBefore(const QString& host, std::uint16_t port) const;
    bool TrustCertificate(const QString& host, std::uint16_t port, const platform::CertificateFacts& facts,
                          bool vouched);
    // Remembers that the server of a login through TLS has spoken it.
    void RememberTls();
    // The pins, telling the user of a damaged file (and the caller, through `damaged`).
    CertificatePins LoadPins(bool* damaged = nullptr) const;
    void SavePins(const CertificatePins& pins, bool changed) const;
    void ShowStatusId(int id) const;
    void SetTransferType(std::int32_t imageMode);
    void DeleteRemote();
    void DeleteLocal();
    void RenameRemote();
    void RenameLocal();
    // A remote path as a command's argument: none, with a status text, when it would not go
    // out whole (too long, or with a line break).
    std::optional<QByteArray> RemoteArgument(const QString& path) const;
    // The file that a download of `remotePath` writes, which replaces `target` when complete.
    std::unique_ptr<platform::IncomingFile> IncomingFileFor(const std::filesystem::path& target,
                                                            const QByteArray& remotePath) const;
    void PostRefresh(std::uintptr_t pane);
    // Queues `command` for the control worker. A folder change or a listing replaces one of
    // its kind that is still waiting; a transfer makes the engine busy until it has ended.
    void PostCommand(std::uint16_t command, CommandRequest request = {});
    void RetireControlWorker();
    void EndEngine();

    const platform::Device* m_device = nullptr;
    QString m_appFolder;
    const Settings* m_settings = nullptr;
    StatusSink* m_status = nullptr;
    HostsNotice m_loadNotice; // until the window is up to show it
    // The open connection's block; a fresh one for each connection.
    std::shared_ptr<ConnectionBlock> m_controlBlock;
    std::unique_ptr<SessionWorker> m_controlThread;
    // Workers of closed connections that may still be saying goodbye.
    std::vector<std::unique_ptr<SessionWorker>> m_endingWorkers;
    std::int32_t m_connected = 0;
    bool m_connecting = false;
    std::optional<WaitCursor> m_connectCursor; // shown while connecting
    ControlWorker::Tuning m_tuning;
    EngineProbe* m_probe = nullptr;
    unsigned m_connections = 0; // connections begun so far: tells a worker's connection apart
    std::unique_ptr<ViewChannel> m_view;
    std::vector<CommandTable::Registration> m_registrations;
    DocumentDialogs m_dialogs;
    const SelectionSource* m_selection = nullptr;
    std::unique_ptr<platform::DeviceMemory> m_memory;
};
