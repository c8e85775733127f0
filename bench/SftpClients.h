#pragma once

// The command-line SFTP clients the SFTP transfer benchmark measures the engine against:
// OpenSSH's sftp in batch mode, curl (sftp://, through libssh2) and lftp (sftp://, through
// ssh). Each logs in with the test server's client key and checks the server's host key; no
// login goes on a command line.

#include "ClientRun.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <optional>

class SftpServer;

enum class SftpClient { OpenSsh, Curl, Lftp };

// "sftp", "curl" or "lftp".
const char* toString(SftpClient client);

class SftpClients {
public:
    // The clients reach the server at `port` on 127.0.0.1: its own, or a relay's in front of it.
    SftpClients(const SftpServer& server, quint16 port);

    // Why a client cannot run here (not installed), or nothing when it can.
    static std::optional<QString> unavailableReason(SftpClient client);

    // Fetches the server's `remote` (an absolute path) into the local file `local`, or sends
    // `local` there. Nothing when the client failed.
    std::optional<ClientRun> download(SftpClient client, const QByteArray& remote, const QString& local);
    std::optional<ClientRun> upload(SftpClient client, const QString& local, const QByteArray& remote);

private:
    std::optional<ClientRun> runSftp(const QString& command);
    std::optional<ClientRun> runCurl(const QStringList& transferArguments, const QByteArray& remote);
    std::optional<ClientRun> runLftp(const QString& command);

    const SftpServer& m_server;
    const quint16 m_port;
    QTemporaryDir m_dir;
    QString m_key;
    QString m_knownHosts;
};
