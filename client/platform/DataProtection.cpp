/*
 * Seals secrets into printable text and opens them again with one random key kept in a file in the
 * user's config folder. forCurrentUser() starts libsodium, reads the key file or creates it when
 * missing, and returns an object holding its own copy of the key. protect() and unprotect() work
 * from that copy and do not touch the file again. Both go through the 8-bit code page, so the
 * secret's byte count there, not its character count, sets the length of the text.
 */
#include "platform/DataProtection.h"

#include "platform/AnsiCodePage.h"
#include "platform/ConfigFolder.h"

#include <QByteArray>
#include <QFile>

#include <sodium.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// The header spells the key size as a plain 32 so that it need not include libsodium; the build
// stops here if the two sizes ever differ.
static_assert(crypto_secretbox_KEYBYTES == 32);

namespace platform {

namespace {

const QString kPrefix = QStringLiteral("TWP1:");
constexpr qsizetype kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;

enum class KeyRead { Read, Missing, Unusable, NotOwned, Exposed };

// Reads a key file that is a regular file of exactly the key's size, owned by this user and
// open to no one else: a key others can read unseals every password, and one another user
// owns may be a key that user put there.
KeyRead readKey(const QByteArray& path, unsigned char* key, mode_t& mode)
{
    // A symbolic link in place of the key file fails to open and counts as Unusable, not Missing,
    // so no new key is created for it.
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? KeyRead::Missing : KeyRead::Unusable;
    struct stat info {};
    KeyRead read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == crypto_secretbox_KEYBYTES
                       ? KeyRead::Read
                       : KeyRead::Unusable;
    mode = info.st_mode & 07777;
    // The owner is checked before the mode, so a foreign file that is also open to others reports
    // NotOwned. For the mode, 0640 leaves 040 under the mask and is Exposed, while 0600 and 0400
    // leave 0 and pass.
    if (read == KeyRead::Read && info.st_uid != ::geteuid())
        read = KeyRead::NotOwned;
    else if (read == KeyRead::Read && (mode & 077) != 0)
        read = KeyRead::Exposed;
    if (read == KeyRead::Read && ::read(fd, key, crypto_secretbox_KEYBYTES) != crypto_secretbox_KEYBYTES) {
        sodium_memzero(key, crypto_secretbox_KEYBYTES);
        read = KeyRead::Unusable;
    }
    ::close(fd);
    return read;
}

// Writes a fresh key to a private temporary file and links it into place, so that no reader
// ever sees a half-written key and two programs starting together agree on one key.
bool createKey(const QString& folder, const QByteArray& path)
{
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/.key-XXXXXX"));
    const int fd = ::mkstemp(pattern.data()); // mode 0600
    if (fd < 0)
        return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    crypto_secretbox_keygen(key);
    const bool written = ::write(fd, key, sizeof key) == sizeof key && ::fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);
    // link() never replaces an existing file. EEXIST means another program put its key there
    // first, which counts as success: the caller then reads that key, and the one made here is
    // dropped.
    const bool linked = written && (::link(pattern.constData(), path.constData()) == 0 || errno == EEXIST);
    ::unlink(pattern.constData());
    return linked;
}

} // namespace

std::optional<DataProtection> DataProtection::forCurrentUser(QString* problem)
{
    const QString folder = configFolder();
    const QString keyFile = folder + QStringLiteral("/protection.key");
    const auto fail = [&](const QString& what) {
        if (problem)
            *problem = QStringLiteral("The password key file %1 %2.").arg(keyFile, what);
        return std::nullopt;
    };
    if (sodium_init() < 0)
        return fail(QStringLiteral("cannot be used: the encryption library did not start"));
    createConfigFolder();
    const QByteArray path = QFile::encodeName(keyFile);
    Key key;
    mode_t mode = 0;
    KeyRead read = readKey(path, key.data(), mode);
    if (read == KeyRead::Missing && createKey(folder, path))
        read = readKey(path, key.data(), mode);
    switch (read) {
    case KeyRead::Read:
        break;
    case KeyRead::Missing:
        return fail(QStringLiteral("cannot be created"));
    case KeyRead::NotOwned:
        return fail(QStringLiteral("belongs to another user and is not used; it must be yours"));
    case KeyRead::Exposed:
        return fail(QStringLiteral("is open to other users (mode %1) and is not used; make it yours alone "
                                   "(chmod 600)")
                        .arg(mode, 4, 8, QLatin1Char('0')));
    case KeyRead::Unusable:
        return fail(QStringLiteral("is damaged or cannot be read"));
    }
    // The object copies the key, so the local array is wiped at once; each DataProtection wipes
    // its own copy when destroyed.
    DataProtection facility(key);
    sodium_memzero(key.data(), key.size());
    return facility;
}

bool DataProtection::looksProtected(const QString& text)
{
    return text.startsWith(kPrefix);
}

qsizetype DataProtection::protectedLength(qsizetype secretBytes)
{
    // Base64 turns every 3 bytes, or a last incomplete group, into 4 characters, hence the + 2 to
    // round up. A 5-byte secret gives 40 + 5 = 45 bytes, 15 groups, 60 characters, and 65 with the
    // prefix.
    return kPrefix.size() + 4 * ((kOverhead + secretBytes + 2) / 3);
}

qsizetype DataProtection::protectedLength(const QString& secret)
{
    return protectedLength(wideToAnsi(secret).size());
}

DataProtection::DataProtection(const Key& key)
    : m_key(key)
{
}

DataProtection::~DataProtection()
{
    sodium_memzero(m_key.data(), m_key.size());
}

QString DataProtection::protect(const QString& secret) const
{
    QByteArray plain = wideToAnsi(secret);
    QByteArray sealed(kOverhead + plain.size(), Qt::Uninitialized);
    auto* nonce = reinterpret_cast<unsigned char*>(sealed.data());
    // A fresh nonce for each call keeps one key usable for many secrets, and makes the same secret
    // give a different text each time. It is stored in front, since unsealing needs it.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce, m_key.data());
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return kPrefix + QString::fromLatin1(sealed.toBase64());
}

std::optional<QString> DataProtection::unprotect(const QString& text) const
{
    if (!looksProtected(text))
        return std::nullopt;
    const auto decoded
        = QByteArray::fromBase64Encoding(text.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Anything shorter than nonce and authentication tag would give a negative size below. Exactly
    // 40 bytes is valid and holds an empty secret.
    if (!decoded || decoded.decoded.size() < kOverhead)
        return std::nullopt;
    const QByteArray& sealed = decoded.decoded;
    const auto* nonce = reinterpret_cast<const unsigned char*>(sealed.constData());
    QByteArray plain(sealed.size() - kOverhead, Qt::Uninitialized);
    // The tag is verified as part of opening, so a changed byte or another key ends here instead
    // of yielding garbage.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   static_cast<unsigned long long>(sealed.size() - crypto_secretbox_NONCEBYTES), nonce,
                                   m_key.data())
        != 0)
        return std::nullopt;
    QString secret = ansiToWide(plain);
    sodium_memzero(plain.data(), static_cast<size_t>(plain.size()));
    return secret;
}

} // namespace platform
