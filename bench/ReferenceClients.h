#pragma once

// The command-line FTP clients the transfer benchmark measures the engine against, both in
// the engine's mode: active (curl -P -, lftp ftp:passive-mode off) or passive (their default),
// in the clear or, against a server that requires it, with explicit TLS on the control and data
// connections, checking the server's certificate against the test certificate.
// The login goes to each through a file of its own in a private folder, never on a command line.

#include "ClientRun.h"

#include <QString>
#include <QTemporaryDir>
#include <optional>

class FtpServer;

enum class ReferenceClient { Curl, Lftp };

const char* toString(ReferenceClient client);

class ReferenceClients {
public:
    using Run = ClientRun;

    ReferenceClients(const FtpServer& server, bool passive); // TLS when the server requires it

    // Why a client cannot run here (not installed), or nothing when it can.
    static std::optional<QString> unavailableReason(ReferenceClient client);

    // Fetches the server's `remote` into the local file `local`, or sends `local` as `remote`.
    // Nothing when the client failed.
    std::optional<Run> download(ReferenceClient client, const QString& remote, const QString& local);
    std::optional<Run> upload(ReferenceClient client, const QString& local, const QString& remote);

private:
    std::optional<Run> runCurl(const QStringList& transferArguments, const QString& remote);
    std::optional<Run> runLftp(const QString& transferCommand);

    const FtpServer& m_server;
    const bool m_passive;
    QTemporaryDir m_dir;
    QString m_curlConfig;
};
