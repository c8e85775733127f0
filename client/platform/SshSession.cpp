/*
 * Drives libssh2 in non-blocking mode over a socket it does not own, from handshake through login
 * to SFTP requests. Most requests hand a libssh2 call to repeat(), which runs it again after each
 * EAGAIN once the waiter reports the socket ready; outcome() then turns the final code into a
 * Result. The expected order is create, an optional host key preference, handshake, logIn,
 * startSftp, file work and goodbye. The shared Handle also records the library's heap blocks, so
 * the destructor can release what the library leaves behind.
 */
#include "platform/SshSession.h"

#include "platform/Socket.h"

#include <QCryptographicHash>
#include <QList>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <unordered_set>
#include <utility>

#include <libssh2.h>
#include <libssh2_sftp.h>

namespace platform {

namespace {

// The longest path or name the client takes from the server: more than any file system allows.
constexpr std::size_t PathRoom = 4096;
// How often freeing a session may be told to come back before it is given up.
constexpr int FreeAttempts = 1000;

// The answers that say no to this client (a login, a channel, a request); anything else that
// is not an answer means the connection is of no further use.
bool isRefusal(long code)
{
    // Codes not listed count as Lost, the cautious choice, since the caller then stops using the
    // session. A code added here keeps the session in use, so it must be one that leaves both
    // sides in step.
    switch (code) {
    case LIBSSH2_ERROR_SFTP_PROTOCOL:
    case LIBSSH2_ERROR_AUTHENTICATION_FAILED:
    case LIBSSH2_ERROR_PUBLICKEY_UNVERIFIED:
    case LIBSSH2_ERROR_PASSWORD_EXPIRED:
    case LIBSSH2_ERROR_FILE:
    case LIBSSH2_ERROR_METHOD_NOT_SUPPORTED:
    case LIBSSH2_ERROR_CHANNEL_FAILURE:
    case LIBSSH2_ERROR_CHANNEL_REQUEST_DENIED:
    case LIBSSH2_ERROR_REQUEST_DENIED:
    case LIBSSH2_ERROR_AGENT_PROTOCOL:
    case LIBSSH2_ERROR_KEYFILE_AUTH_FAILED:
        return true;
    default:
        return false;
    }
}

QByteArray keyTypeName(int type)
{
    switch (type) {
    case LIBSSH2_HOSTKEY_TYPE_RSA:
        return "ssh-rsa";
    case LIBSSH2_HOSTKEY_TYPE_DSS:
        return "ssh-dss";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_256:
        return "ecdsa-sha2-nistp256";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_384:
        return "ecdsa-sha2-nistp384";
    case LIBSSH2_HOSTKEY_TYPE_ECDSA_521:
        return "ecdsa-sha2-nistp521";
    case LIBSSH2_HOSTKEY_TYPE_ED25519:
        return "ssh-ed25519";
    default:
        return "unknown";
    }
}

// The host key algorithms that give a key of `type`: an RSA key signs with SHA-2 where it can.
QByteArray hostKeyAlgorithms(const QByteArray& type)
{
    // An RSA key type has several signature algorithms, so "ssh-rsa" expands to three names with
    // SHA-512 first, while "ssh-ed25519" passes through unchanged. Offering plain "ssh-rsa" would
    // fail with servers that no longer sign with SHA-1.
    return type == "ssh-rsa" ? QByteArrayLiteral("rsa-sha2-512,rsa-sha2-256,ssh-rsa") : type;
}

SftpEntry::Kind kindOf(const LIBSSH2_SFTP_ATTRIBUTES& attributes)
{
    // The file type bits travel inside the permissions field, so without that field the kind
    // cannot be known.
    if (!(attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS))
        return SftpEntry::Kind::Other;
    if (LIBSSH2_SFTP_S_ISDIR(attributes.permissions))
        return SftpEntry::Kind::Folder;
    if (LIBSSH2_SFTP_S_ISLNK(attributes.permissions))
        return SftpEntry::Kind::Link;
    if (LIBSSH2_SFTP_S_ISREG(attributes.permissions))
        return SftpEntry::Kind::File;
    return SftpEntry::Kind::Other;
}

// Takes over just the attributes that the server flagged as present. The others keep SftpEntry's
// defaults: a missing size reads as 0, a missing time as an empty optional.
SftpEntry entryOf(QByteArray name, const LIBSSH2_SFTP_ATTRIBUTES& attributes)
{
    SftpEntry entry;
    entry.name = std::move(name);
    entry.kind = kindOf(attributes);
    if (attributes.flags & LIBSSH2_SFTP_ATTR_SIZE)
        entry.size = attributes.filesize;
    if (attributes.flags & LIBSSH2_SFTP_ATTR_ACMODTIME)
        entry.modified = static_cast<std::int64_t>(attributes.mtime);
    // The mask drops the file type, set-id and sticky bits: 0100644 becomes 0644.
    if (attributes.flags & LIBSSH2_SFTP_ATTR_PERMISSIONS)
        entry.permissions = static_cast<std::uint32_t>(attributes.permissions & 0777);
    if (attributes.flags & LIBSSH2_SFTP_ATTR_UIDGID) {
        entry.owner = static_cast<std::uint32_t>(attributes.uid);
        entry.group = static_cast<std::uint32_t>(attributes.gid);
    }
    return entry;
}

unsigned int lengthOf(const QByteArray& text)
{
    return static_cast<unsigned int>(text.size());
}

} // namespace

// The library keeps a raw pointer to this object for its allocator and prompt callbacks, so it
// must stay at one address for as long as the session lives. Moving the unique_ptr that owns it is
// fine.
struct SshSession::Handle {
    Handle(Socket& connection, Waiter waiting)
        : socket(connection)
        , waiter(std::move(waiting))
    {
    }

    Socket& socket; // outlives the session
    Waiter waiter;
    LIBSSH2_SESSION* session = nullptr;
    LIBSSH2_SFTP* sftp = nullptr;
    // Null while no file is open; read() and write() need an openFile() that returned Done.
    LIBSSH2_SFTP_HANDLE* file = nullptr;
    // The password that keyboard-interactive answers with, for the length of that login.
    QByteArray promptAnswer;
    // Every block the library holds for this session. What it cannot give back by itself (a
    // file still open when the connection broke, with its reads under way) goes with the
    // session.
    std::unordered_set<void*> blocks;
};

namespace {

// The session's allocator: the usual heap, each block noted in the session's handle.
void* takeBlock(std::size_t size, void** abstract)
{
    // A block that cannot be noted is given back and reported as out of memory, because the
    // destructor would not know of it. The exception must not escape into the C library that calls
    // this.
    void* const block = std::malloc(size);
    try {
        if (block)
            static_cast<SshSession::Handle*>(*abstract)->blocks.insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
    return block;
}

void giveBlock(void* block, void** abstract)
{
    static_cast<SshSession::Handle*>(*abstract)->blocks.erase(block);
    std::free(block);
}

void* resizeBlock(void* block, std::size_t size, void** abstract)
{
    if (size == 0) {
        giveBlock(block, abstract);
        return nullptr;
    }
    auto& blocks = static_cast<SshSession::Handle*>(*abstract)->blocks;
    void* const resized = std::realloc(block, size);
    if (!resized)
        return nullptr;
    blocks.erase(block);
    try {
        blocks.insert(resized);
    } catch (const std::bad_alloc&) {
        std::free(resized);
        return nullptr;
    }
    return resized;
}

// Answers every prompt of the server's first round with the password; a server that asks
// again gets empty answers, so that a password is never sent to a question it was not meant for.
void answerPrompts(const char*, int, const char*, int, int promptCount, const LIBSSH2_USERAUTH_KBDINT_PROMPT*,
                   LIBSSH2_USERAUTH_KBDINT_RESPONSE* responses, void** abstract)
{
    auto* handle = static_cast<SshSession::Handle*>(*abstract);
    // Taking the answer out leaves the stored one empty. A first round with two prompts gets the
    // password twice; a second round gets texts of length 0.
    const QByteArray answer = std::exchange(handle->promptAnswer, {});
    for (int i = 0; i < promptCount; ++i) {
        // The library frees the answers through the session's allocator, so they must come from
        // takeBlock(). The extra byte keeps an empty answer from asking for 0 bytes, for which
        // malloc may return null.
        responses[i].text = static_cast<char*>(takeBlock(static_cast<std::size_t>(answer.size()) + 1, abstract));
        responses[i].length = 0;
        if (!responses[i].text)
            continue;
        std::memcpy(responses[i].text, answer.constData(), static_cast<std::size_t>(answer.size()));
        responses[i].length = lengthOf(answer);
    }
}

} // namespace

QString sshFingerprint(const QByteArray& blob)
{
    // The hash has 32 bytes, which base64 turns into 44 characters ending in one "="; 43 remain
    // without the padding.
    const QByteArray hash = QCryptographicHash::hash(blob, QCryptographicHash::Sha256);
    return QStringLiteral("SHA256:")
           + QString::fromLatin1(hash.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

std::vector<std::string> defaultSshKeyFiles()
{
    const char* const home = std::getenv("HOME");
    // With an empty HOME the paths below would be relative to the working directory, so no files
    // are named at all.
    if (!home || !*home)
        return {};
    const std::filesystem::path folder = std::filesystem::path(home) / ".ssh";
    return {folder / "id_ed25519", folder / "id_ecdsa", folder / "id_rsa"};
}

std::unique_ptr<SshSession> SshSession::create(Socket& socket, Waiter waiter)
{
    // The library's global setup is not thread-safe, so the first session does it for the whole
    // process. A failure is remembered, and later calls return null too.
    static std::once_flag initialised;
    static int initialisation = -1;
    std::call_once(initialised, [] { initialisation = libssh2_init(0); });
    if (initialisation != 0 || !socket.setNonBlocking())
        return nullptr;
    // The handle must exist before the session, because the library already allocates through
    // takeBlock() while it sets the session up.
    auto handle = std::make_unique<Handle>(socket, std::move(waiter));
    handle->session = libssh2_session_init_ex(takeBlock, giveBlock, resizeBlock, handle.get());
    if (!handle->session)
        return nullptr;
    libssh2_session_set_blocking(handle->session, 0);
    return std::unique_ptr<SshSession>(new SshSession(std::move(handle)));
}

SshSession::SshSession(std::unique_ptr<Handle> handle)
    : m_handle(std::move(handle))
{
}

// Whatever the session would still say or wait for ends here: with the connection shut, every
// send and receive fails at once, and the library lets go without waiting for the server.
SshSession::~SshSession()
{
    m_handle->socket.shutdown();
    // EAGAIN means that the library still has something to finish; the limit keeps destruction
    // from looping forever.
    for (int attempt = 0; attempt < FreeAttempts; ++attempt) {
        if (libssh2_session_free(m_handle->session) != LIBSSH2_ERROR_EAGAIN)
            break;
    }
    // Blocks that the library freed have left the set, so this frees just the rest. It must follow
    // the last library call, as the session itself is among the blocks when the attempts ran out.
    for (void* const block : m_handle->blocks)
        std::free(block);
}

SshSession::Wait SshSession::waitForSocket()
{
    const int directions = libssh2_session_block_directions(m_handle->session);
    const bool writing = directions & LIBSSH2_SESSION_BLOCK_OUTBOUND;
    // When the library names no direction, reading is assumed, so the waiter is asked to watch for
    // at least one.
    const bool reading = (directions & LIBSSH2_SESSION_BLOCK_INBOUND) || !writing;
    return m_handle->waiter(reading, writing);
}

SshSession::Result SshSession::outcome(long code)
{
    if (code >= 0)
        return Result::Done;
    if (!isRefusal(code))
        return Result::Lost;
    // Reset first, so that a refusal outside SFTP does not show the status of an earlier one. It
    // then stays 0, which refusalText() gives as "Refused".
    m_refusal = 0;
    if (code == LIBSSH2_ERROR_SFTP_PROTOCOL && m_handle->sftp)
        m_refusal = static_cast<int>(libssh2_sftp_last_error(m_handle->sftp));
    return Result::Refused;
}

// libssh2 expects the same arguments again after EAGAIN, so what `call` captures must not change
// between rounds. `value` is written once there is an answer and left alone when a wait ends
// early, which is why callers start it at 0.
template <typename Call>
SshSession::Result SshSession::repeat(Call call, long* value)
{
    for (;;) {
        const long code = call();
        if (code != LIBSSH2_ERROR_EAGAIN) {
            if (value)
                *value = code;
            return outcome(code);
        }
        if (const Wait wait = waitForSocket(); wait != Wait::Ready) {
            // The library is still halfway through this call, and another request could get mixed
            // up with the unfinished one. goodbye() checks this flag before it sends anything.
            m_inStep = false;
            return wait == Wait::Interrupted ? Result::Interrupted : Result::TimedOut;
        }
    }
}

template <typename Pointer, typename Call>
SshSession::Result SshSession::repeatFor(Pointer*& made, Call call)
{
    return repeat([&]() -> long {
        // A null pointer does not tell a refusal from EAGAIN, so the session's last error supplies
        // the code for repeat().
        made = call();
        return made ? 0 : libssh2_session_last_errno(m_handle->session);
    });
}

void SshSession::preferHostKeyType(const QByteArray& type)
{
    libssh2_session_method_pref(m_handle->session, LIBSSH2_METHOD_HOSTKEY, hostKeyAlgorithms(type).constData());
}

SshSession::Result SshSession::handshake()
{
    return repeat([this] { return libssh2_session_handshake(m_handle->session, m_handle->socket.descriptor()); });
}

SshHostKey SshSession::hostKey() const
{
    std::size_t length = 0;
    int type = 0;
    const char* key = libssh2_session_hostkey(m_handle->session, &length, &type);
    if (!key)
        return {};
    // The bytes are copied because the library owns the key and frees it with the session.
    return {keyTypeName(type), QByteArray(key, static_cast<qsizetype>(length))};
}

SshSession::Result SshSession::logIn(const QByteArray& user, const QByteArray& password,
                                     const std::vector<std::string>& keyFiles)
{
    LIBSSH2_SESSION* const session = m_handle->session;
    char* offered = nullptr;
    // Asking for the list is itself a login attempt with the method "none", which is how a server
    // can let the user in at this point.
    const Result asked
        = repeatFor(offered, [&] { return libssh2_userauth_list(session, user.constData(), lengthOf(user)); });
    // No list at all: the server let the user in without asking for anything, or failed.
    if (!offered) {
        if (libssh2_userauth_authenticated(session))
            return Result::Done;
        return asked == Result::Done ? Result::Lost : asked;
    }
    // Commas at both ends let a method be matched as a whole name: "publickey,password" becomes
    // ",publickey,password,", in which ",password," is found.
    const QByteArray methods = QByteArray(",") + offered + ',';
    if (!password.isEmpty())
        return logInWithPassword(user, password, methods);
    if (!methods.contains(",publickey,"))
        return Result::Refused;
    const Result agent = logInWithAgent(user);
    return agent == Result::Refused ? logInWithKeyFiles(user, keyFiles) : agent;
}

SshSession::Result SshSession::logInWithPassword(const QByteArray& user, const QByteArray& password,
                                                 const QByteArray& methods)
{
    LIBSSH2_SESSION* const session = m_handle->session;
    Result result = Result::Refused;
    if (methods.contains(",password,")) {
        result = repeat([&] {
            return libssh2_userauth_password_ex(session, user.constData(), lengthOf(user), password.constData(),
                                                lengthOf(password), nullptr);
        });
    }
    // Keyboard-interactive gets its turn when the password method was refused or not offered,
    // since `result` starts as Refused. After a lost connection or a broken-off wait nothing more
    // is tried.
    if (result != Result::Refused || !methods.contains(",keyboard-interactive,"))
        return result;
    m_handle->promptAnswer = password;
    result = repeat([&] {
        return libssh2_userauth_keyboard_interactive_ex(session, user.constData(), lengthOf(user), answerPrompts);
    });
    m_handle->promptAnswer.clear();
    return result;
}

SshSession::Result SshSession::logInWithAgent(const QByteArray& user)
{
    // Trouble in reaching the agent, such as none running, counts as Refused, so that logIn() goes
    // on to the key files.
    LIBSSH2_AGENT* const agent = libssh2_agent_init(m_handle->session);
    if (!agent)
        return Result::Refused;
    Result result = Result::Refused;
    if (libssh2_agent_connect(agent) == 0 && libssh2_agent_list_identities(agent) == 0) {
        libssh2_agent_publickey* identity = nullptr;
        libssh2_agent_publickey* previous = nullptr;
        // `previous` is the cursor: null asks for the first identity, and each one tried leads to
        // the next. The loop ends at the first result other than Refused, or when the agent has no
        // more identities.
        while (result == Result::Refused && libssh2_agent_get_identity(agent, &identity, previous) == 0) {
            result = repeat([&] { return libssh2_agent_userauth(agent, user.constData(), identity); });
            previous = identity;
        }
        libssh2_agent_disconnect(agent);
    }
    libssh2_agent_free(agent);
    return result;
}

SshSession::Result SshSession::logInWithKeyFiles(const QByteArray& user, const std::vector<std::string>& keyFiles)
{
    Result result = Result::Refused;
    for (const std::string& keyFile : keyFiles) {
        std::error_code unused;
        if (result != Result::Refused)
            break;
        // The error_code overload reports trouble with a path as false instead of throwing, so
        // such a file is skipped like a missing one.
        if (!std::filesystem::is_regular_file(keyFile, unused))
            continue;
        // The public half is worked out from the private key.
        result = repeat([&] {
            return libssh2_userauth_publickey_fromfile_ex(m_handle->session, user.constData(), lengthOf(user), nullptr,
                                                          keyFile.c_str(), "");
        });
    }
    return result;
}

SshSession::Result SshSession::startSftp()
{
    return repeatFor(m_handle->sftp, [this] { return libssh2_sftp_init(m_handle->session); });
}

SshSession::Result SshSession::realPath(const QByteArray& path, QByteArray& resolved)
{
    QByteArray target(static_cast<qsizetype>(PathRoom), Qt::Uninitialized);
    long length = 0;
    const Result result = repeat(
        [&] {
            return libssh2_sftp_symlink_ex(m_handle->sftp, path.constData(), lengthOf(path), target.data(),
                                           lengthOf(target), LIBSSH2_SFTP_REALPATH);
        },
        &length);
    // The call returns the length of the path, and the buffer beyond it is uninitialised, so just
    // that part is kept.
    if (result == Result::Done)
        resolved = target.left(length);
    return result;
}

SshSession::Result SshSession::stat(const QByteArray& path, SftpEntry& entry)
{
    LIBSSH2_SFTP_ATTRIBUTES attributes{};
    const Result result = repeat([&] {
        return libssh2_sftp_stat_ex(m_handle->sftp, path.constData(), lengthOf(path), LIBSSH2_SFTP_STAT, &attributes);
    });
    // The entry's name is the whole path as asked for, not its last part. On failure `entry` keeps
    // its old content.
    if (result == Result::Done)
        entry = entryOf(path, attributes);
    return result;
}

SshSession::Result SshSession::listFolder(const QByteArray& path, const std::function<bool(const SftpEntry&)>& each)
{
    LIBSSH2_SFTP_HANDLE* folder = nullptr;
    Result result = repeatFor(folder, [&] {
        return libssh2_sftp_open_ex(m_handle->sftp, path.constData(), lengthOf(path), 0, 0, LIBSSH2_SFTP_OPENDIR);
    });
    if (result != Result::Done)
        return result;
    QByteArray name(static_cast<qsizetype>(PathRoom), Qt::Uninitialized);
    for (;;) {
        LIBSSH2_SFTP_ATTRIBUTES attributes{};
        long length = 0;
        result = repeat(
            [&] {
                return libssh2_sftp_readdir_ex(folder, name.data(), static_cast<std::size_t>(name.size()), nullptr, 0,
                                               &attributes);
            },
            &length);
        // The order matters: `each` must not see an entry after an error or at the end of the
        // folder, where the length is 0. The end and an early stop both leave the result at Done.
        if (result != Result::Done || length == 0 || !each(entryOf(name.left(length), attributes)))
            break;
    }
    // With the connection gone or the session out of step, no close can be sent; the folder
    // handle's memory is released with the session.
    if (result == Result::Lost || result == Result::Interrupted || result == Result::TimedOut)
        return result;
    const Result closed = repeat([&] { return libssh2_sftp_close_handle(folder); });
    // A refused read still closes the folder, but the caller gets that refusal rather than the
    // outcome of the close.
    return result == Result::Done ? closed : result;
}

SshSession::Result SshSession::openFile(const QByteArray& path, bool forWriting)
{
    const unsigned long flags
        = forWriting ? LIBSSH2_FXF_WRITE | LIBSSH2_FXF_CREAT | LIBSSH2_FXF_TRUNC : LIBSSH2_FXF_READ;
    constexpr long NewFileMode = 0644; // the server's umask applies as well
    // The stored handle is overwritten, so an earlier file must be closed before the next is
    // opened.
    return repeatFor(m_handle->file, [&] {
        return libssh2_sftp_open_ex(m_handle->sftp, path.constData(), lengthOf(path), flags,
                                    forWriting ? NewFileMode : 0, LIBSSH2_SFTP_OPENFILE);
    });
}

SshSession::Result SshSession::read(char* data, std::size_t size, std::size_t& got)
{
    long count = 0;
    const Result result
        = repeat([&] { return static_cast<long>(libssh2_sftp_read(m_handle->file, data, size)); }, &count);
    got = result == Result::Done ? static_cast<std::size_t>(count) : 0;
    return result;
}

SshSession::Result SshSession::write(const char* data, std::size_t size, std::size_t& taken)
{
    long count = 0;
    const Result result
        = repeat([&] { return static_cast<long>(libssh2_sftp_write(m_handle->file, data, size)); }, &count);
    // This may be less than `size`: when 100 bytes were offered and 60 taken, the next call starts
    // at byte 60. After a failure it is 0, so the Result must be looked at first.
    taken = result == Result::Done ? static_cast<std::size_t>(count) : 0;
    return result;
}

SshSession::Result SshSession::closeFile()
{
    // Cleared before the close is tried, so a second call, such as the one in goodbye(), does
    // nothing even if this close fails.
    LIBSSH2_SFTP_HANDLE* const file = std::exchange(m_handle->file, nullptr);
    if (!file)
        return Result::Done;
    return repeat([&] { return libssh2_sftp_close_handle(file); });
}

SshSession::Result SshSession::remove(const QByteArray& path)
{
    return repeat([&] { return libssh2_sftp_unlink_ex(m_handle->sftp, path.constData(), lengthOf(path)); });
}

SshSession::Result SshSession::rename(const QByteArray& from, const QByteArray& to)
{
    // The flags are a request, not a guarantee: SFTP before version 5 has no field for them, so
    // callers must be ready for Refused when the target exists.
    return repeat([&] {
        return libssh2_sftp_rename_ex(m_handle->sftp, from.constData(), lengthOf(from), to.constData(), lengthOf(to),
                                      LIBSSH2_SFTP_RENAME_OVERWRITE | LIBSSH2_SFTP_RENAME_ATOMIC
                                          | LIBSSH2_SFTP_RENAME_NATIVE);
    });
}

// Reading the channel's error stream has the library read and handle all that has come; what
// came for SFTP stays queued for it.
SshSession::Result SshSession::serviceUnasked()
{
    LIBSSH2_CHANNEL* const channel = libssh2_sftp_get_channel(m_handle->sftp);
    char discarded[1024];
    // Called directly rather than through repeat(), because EAGAIN here just means that nothing
    // more has come, and waiting for it would block an idle session. The text read is thrown away.
    const long code = libssh2_channel_read_stderr(channel, discarded, sizeof discarded);
    if (code < 0 && code != LIBSSH2_ERROR_EAGAIN)
        return Result::Lost;
    return libssh2_channel_eof(channel) ? Result::Lost : Result::Done;
}

QString SshSession::refusalText() const
{
    // Indexed by SFTP status code, so 3 gives "Permission denied". Code 0 stands for a refusal
    // without a status and does not reach the table; a code past its end, such as 9, gives "Error
    // 9".
    static const char* const texts[]
        = {"OK",          "End of file",   "No such file",    "Permission denied",    "Failure",
           "Bad message", "No connection", "Connection lost", "Operation unsupported"};
    if (m_refusal > 0 && m_refusal < static_cast<int>(std::size(texts)))
        return QString::fromLatin1(texts[m_refusal]);
    return m_refusal == 0 ? QStringLiteral("Refused") : QStringLiteral("Error %1").arg(m_refusal);
}

void SshSession::goodbye()
{
    if (!m_inStep)
        return;
    // The order runs from the inside out, file, SFTP channel, connection, because each close
    // travels over the layer that is closed after it.
    closeFile();
    if (m_handle->sftp) {
        const Result closed = repeat([this] { return libssh2_sftp_shutdown(m_handle->sftp); });
        // Dropped whatever the result, so that a second goodbye() does not shut the same channel
        // down again.
        m_handle->sftp = nullptr;
        if (closed != Result::Done)
            return;
    }
    repeat([this] {
        return libssh2_session_disconnect_ex(m_handle->session, SSH_DISCONNECT_BY_APPLICATION, "Goodbye", "");
    });
}

} // namespace platform
