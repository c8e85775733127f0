#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Socket;

// A server's host key: its type as SSH names it ("ssh-ed25519", "ecdsa-sha2-nistp256",
// "ssh-rsa") and the key as the server sent it.
struct SshHostKey {
    QByteArray type;
    QByteArray blob;

    bool operator==(const SshHostKey&) const = default;
};

// The fingerprint of a key as OpenSSH prints it: "SHA256:" and the SHA-256 of the key in
// base64 without its padding.
QString sshFingerprint(const QByteArray& blob);

// The private keys that a login without a password tries, as OpenSSH's client would: the
// user's ~/.ssh/id_ed25519, id_ecdsa and id_rsa (HOME), in that order.
std::vector<std::string> defaultSshKeyFiles();

// One entry of a remote folder, or what a stat learns of a path.
struct SftpEntry {
    enum class Kind { File, Folder, Link, Other };

    QByteArray name;
    Kind kind = Kind::Other;
    std::uint64_t size = 0;
    std::optional<std::int64_t> modified; // seconds since 1970, UTC
    std::uint32_t permissions = 0;        // the rwx bits
    std::uint32_t owner = 0;              // user and group ids
    std::uint32_t group = 0;
};

// The client's side of one SSH connection (libssh2) with its SFTP channel, on a connected TCP
// socket that its owner keeps and that must outlive the session. The session never waits by
// itself: whenever the socket must first become ready, it asks its waiter, which watches the
// socket and whatever else may end the wait (Stop, Disconnect, a server silent too long).
// One thread uses a session at a time.
//
// Each request returns Done, Refused (the server said no: refusal() tells why), Lost (the
// connection broke or the server spoke out of turn; the session is of no further use), or what
// the waiter said: Interrupted or TimedOut. One remote file is open at a time.
class SshSession {
public:
    enum class Result { Done, Refused, Lost, Interrupted, TimedOut };
    enum class Wait { Ready, Interrupted, TimedOut };
    // Waits until the socket is ready for reading or writing, as asked.
    using Waiter = std::function<Wait(bool forReading, bool forWriting)>;

    // The status codes of SFTP's refusals that the client tells apart.
    static constexpr int NoSuchFile = 2;
    static constexpr int PermissionDenied = 3;

    // A session on `socket` (made non-blocking), which outlives it; none when the library cannot
    // set one up.
    static std::unique_ptr<SshSession> create(Socket& socket, Waiter waiter);
    // The library's side of the session.
    struct Handle;
    // Frees the session without a word to the server: say goodbye() first for a polite end.
    ~SshSession();
    SshSession(const SshSession&) = delete;
    SshSession& operator=(const SshSession&) = delete;

    // Asks the server for a host key of `type` (a key known for it) rather than another of its
    // keys; before the handshake.
    void preferHostKeyType(const QByteArray& type);
    // The key exchange; the host key is known after it, and nothing of a login has been sent.
    Result handshake();
    SshHostKey hostKey() const;

    // Logs `user` in. With a password: by password, or by keyboard-interactive answering the
    // password to the server's prompts. Without one: with the keys of the user's SSH agent,
    // then with each of `keyFiles` (private keys without a passphrase) that exists.
    Result logIn(const QByteArray& user, const QByteArray& password, const std::vector<std::string>& keyFiles);
    // Opens the SFTP channel.
    Result startSftp();

    Result realPath(const QByteArray& path, QByteArray& resolved);
    // What `path` is, following a link.
    Result stat(const QByteArray& path, SftpEntry& entry);
    // Each entry of the folder, "." and ".." too; `each` returns false to stop early (the
    // listing then ends with Done).
    Result listFolder(const QByteArray& path, const std::function<bool(const SftpEntry&)>& each);
    // Opens `path` for reading, or for writing (created, or emptied when it exists).
    Result openFile(const QByteArray& path, bool forWriting);
    // Reads the next bytes of the open file into `data`: `got` is 0 at its end. Several reads
    // are under way at once, so a fast link stays full.
    Result read(char* data, std::size_t size, std::size_t& got);
    // Writes `data` at the end of what the open file has been given, several pieces under way
    // at once: `taken` says how much the server has taken so far. The rest is to be offered
    // again, unchanged, with more bytes behind it where there are more (the pieces under way are
    // not sent twice).
    Result write(const char* data, std::size_t size, std::size_t& taken);
    // Closes the open file: Done only when the server confirms the close.
    Result closeFile();
    Result remove(const QByteArray& path);
    Result rename(const QByteArray& from, const QByteArray& to);

    // Reads what the server sent while nothing was asked of it (a new key exchange, a
    // keep-alive, its goodbye): Lost when the connection has ended.
    Result serviceUnasked();

    // The status code of the last refusal, and the text SFTP gives that code.
    int refusal() const { return m_refusal; }
    QString refusalText() const;

    // False once a call was given up half done (its wait was interrupted or timed out): the
    // session is out of step with the server and can say nothing more to it.
    bool inStep() const { return m_inStep; }

    // Closes the SFTP channel and the connection with a goodbye, each within the waiter's waits;
    // nothing once the session is out of step.
    void goodbye();

private:
    explicit SshSession(std::unique_ptr<Handle> handle);

    // Repeats `call` (a libssh2 call that may say EAGAIN) until it has an answer.
    template <typename Call>
    Result repeat(Call call, long* value = nullptr);
    // The same for a call that gives a pointer: null with EAGAIN repeats it.
    template <typename Pointer, typename Call>
    Result repeatFor(Pointer*& made, Call call);
    Result outcome(long code);
    Wait waitForSocket();
    Result logInWithPassword(const QByteArray& user, const QByteArray& password, const QByteArray& methods);
    Result logInWithAgent(const QByteArray& user);
    Result logInWithKeyFiles(const QByteArray& user, const std::vector<std::string>& keyFiles);

    std::unique_ptr<Handle> m_handle;
    int m_refusal = 0;
    bool m_inStep = true;
};

} // namespace platform
