#include "hosts/HostStore.h"

#include "hosts/DataFile.h"
#include "platform/DataProtection.h"
#include "platform/Device.h"
#include "platform/PrivateFile.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QtEndian>

#include <limits>

namespace {

constexpr qsizetype kMaxRecords = std::numeric_limits<quint16>::max();

// The user's data-protection facility, looked up only when a password needs it.
class Protection {
public:
    const platform::DataProtection* get()
    {
        if (!m_tried) {
            m_tried = true;
            m_facility = platform::DataProtection::forCurrentUser(&m_problem);
        }
        return m_facility ? &*m_facility : nullptr;
    }

    // Which key file is at fault and how; empty while the facility is usable or unused.
    const QString& problem() const { return m_problem; }

private:
    bool m_tried = false;
    std::optional<platform::DataProtection> m_facility;
    QString m_problem;
};

// Drops the last character of `text`, both units of a surrogate pair.
void chopCharacter(QString& text)
{
    const qsizetype n = text.size();
    text.chop(n >= 2 && text[n - 1].isLowSurrogate() && text[n - 2].isHighSurrogate() ? 2 : 1);
}

QString fitField(const QString& text)
{
    if (text.size() <= kHostFieldLimit)
        return text;
    QString cut = text.left(kHostFieldLimit + 1);
    chopCharacter(cut);
    return cut;
}

bool fitsProtected(const QString& password)
{
    return platform::DataProtection::protectedLength(password) <= kHostFieldLimit;
}

// What happened to the passwords of one load or save, told to the user in one message.
class PasswordNotes {
public:
    void keptUnread() { m_keptUnread = true; }
    void dropped(const CHostProfile& record) { m_dropped << record.FriendlyName; }
    void keptStored(const CHostProfile& record) { m_keptStored << record.FriendlyName; }
    void cut(const CHostProfile& record) { m_cut << record.FriendlyName; }

    QString message(const Protection& protection) const
    {
        QStringList parts;
        if (m_keptUnread || !m_dropped.isEmpty())
            parts << protection.problem();
        if (m_keptUnread)
            parts << QStringLiteral("The saved passwords cannot be read until it is mended; the "
                                    "hosts file keeps them as they were.");
        if (!m_dropped.isEmpty())
            parts << QStringLiteral("These passwords could not be protected and were not saved: %1.")
                         .arg(names(m_dropped));
        if (!m_keptStored.isEmpty())
            parts << QStringLiteral("These passwords are too long to be protected and were kept as "
                                    "the hosts file held them: %1.")
                         .arg(names(m_keptStored));
        if (!m_cut.isEmpty())
            parts << QStringLiteral("These passwords were too long to be protected and were "
                                    "shortened: %1.")
                         .arg(names(m_cut));
        return parts.join(u' ');
    }

private:
    static QString names(const QStringList& friendlyNames)
    {
        QStringList quoted;
        for (const QString& name : friendlyNames)
            quoted << u'"' + name + u'"';
        return quoted.join(QStringLiteral(", "));
    }

    bool m_keptUnread = false;
    QStringList m_dropped;
    QStringList m_keptStored;
    QStringList m_cut;
};

// The stored form of a record's password: empty stays empty; a password still as the file
// held it comes back unchanged where protecting it cannot work; otherwise the protected form,
// of the longest leading part that fits when the whole does not.
QString storedPassword(const CHostProfile& record, Protection& protection, PasswordNotes& notes)
{
    const QString& password = record.Password;
    if (password.isEmpty())
        return {};
    const bool asStored = password == record.StoredPassword;
    const platform::DataProtection* facility = protection.get();
    if (!facility) {
        if (asStored && platform::DataProtection::looksProtected(password))
            return password;
        notes.dropped(record);
        return {};
    }
    if (fitsProtected(password))
        return facility->protect(password);
    if (asStored) {
        notes.keptStored(record);
        return password;
    }
    QString fitted = password;
    while (!fitted.isEmpty() && !fitsProtected(fitted))
        chopCharacter(fitted);
    notes.cut(record);
    return fitted.isEmpty() ? QString() : facility->protect(fitted);
}

// The password of a stored fourth string, and whether it was taken as it was stored.
std::pair<QString, bool> readPassword(const QString& stored, Protection& protection, PasswordNotes& notes)
{
    if (!platform::DataProtection::looksProtected(stored))
        return {stored, true};
    const platform::DataProtection* facility = protection.get();
    if (!facility) {
        notes.keptUnread();
        return {stored, true};
    }
    const std::optional<QString> password = facility->unprotect(stored);
    return password ? std::pair(*password, false) : std::pair(stored, true);
}

// Reads the hosts file as a stream: at most kHostFieldLimit units of each string are kept and
// the rest skipped, so memory stays bounded whatever the file's size, and reading stops after
// the N records the count announces (the largest file the format can describe).
class Reader {
public:
    explicit Reader(QIODevice& device)
        : m_device(device)
    {
    }

    std::optional<quint16> count()
    {
        char raw[2];
        if (m_device.read(raw, 2) != 2)
            return std::nullopt;
        return qFromLittleEndian<quint16>(raw);
    }

    // One string; nothing when its length or its units run past the end of the data.
    std::optional<QString> string()
    {
        const std::optional<quint16> length = count();
        if (!length)
            return std::nullopt;
        const qint64 kept = std::min<qint64>(*length, kHostFieldLimit);
        const QByteArray units = m_device.read(2 * kept);
        const qint64 rest = 2 * (*length - kept);
        if (units.size() != 2 * kept || (rest > 0 && m_device.skip(rest) != rest))
            return std::nullopt;
        QString text(kept, Qt::Uninitialized);
        qFromLittleEndian<char16_t>(units.constData(), text.size(), text.data());
        return text;
    }

    bool atEnd() const
    {
        char next;
        return m_device.peek(&next, 1) <= 0;
    }

private:
    QIODevice& m_device;
};

void writeCount(QByteArray& bytes, qsizetype value)
{
    char raw[2];
    qToLittleEndian<quint16>(quint16(value), raw);
    bytes.append(raw, 2);
}

void writeString(QByteArray& bytes, const QString& text)
{
    writeCount(bytes, text.size());
    const qsizetype at = bytes.size();
    bytes.resize(at + 2 * text.size());
    qToLittleEndian<char16_t>(text.constData(), text.size(), bytes.data() + at);
}

} // namespace

QString hostsFileName()
{
    return QStringLiteral("zenda.hos");
}

QString hostsFilePath(const platform::Device& device, const QString& appFolder)
{
    return device.hostPath(appFolder + hostsFileName());
}

bool decodeHosts(const QByteArray& bytes, HostList& list, HostsNotice* notice)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return decodeHosts(buffer, list, notice);
}

bool decodeHosts(QIODevice& file, HostList& list, HostsNotice* notice)
{
    Reader reader(file);
    const std::optional<quint16> count = reader.count();
    Protection protection;
    PasswordNotes notes;
    bool whole = count.has_value();
    for (quint16 i = 0; whole && i < *count; ++i) {
        std::optional<QString> fields[5];
        for (auto& field : fields) {
            field = reader.string();
            whole = whole && field;
        }
        if (!whole)
            break;
        auto record = std::make_unique<CHostProfile>(*fields[0], *fields[1]);
        record->UserName = *fields[2];
        const auto [password, asStored] = readPassword(*fields[3], protection, notes);
        record->Password = password;
        record->StoredPassword = asStored ? password : QString();
        record->InitialFolder = *fields[4];
        list.push_back(std::move(record));
    }
    if (notice)
        notice->message = notes.message(protection);
    return whole && reader.atEnd();
}

QByteArray encodeHosts(const HostList& list, HostsNotice* notice)
{
    const qsizetype count = std::min(qsizetype(list.size()), kMaxRecords);
    QByteArray bytes;
    writeCount(bytes, count);
    Protection protection;
    PasswordNotes notes;
    for (qsizetype i = 0; i < count; ++i) {
        const CHostProfile& record = *list[size_t(i)];
        writeString(bytes, fitField(record.Address));
        writeString(bytes, fitField(record.FriendlyName));
        writeString(bytes, fitField(record.UserName));
        writeString(bytes, storedPassword(record, protection, notes));
        writeString(bytes, fitField(record.InitialFolder));
    }
    if (notice)
        notice->message = notes.message(protection);
    return bytes;
}

void LoadHosts(HostList& list, const platform::Device& device, const QString& appFolder, HostsNotice* notice)
{
    const QString path = hostsFilePath(device, appFolder);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const bool whole = decodeHosts(file, list, notice);
    file.close();
    if (whole)
        return;
    const QString status = keepDamagedFile(path, QStringLiteral("The hosts file"));
    if (notice)
        notice->status = status;
}

bool SaveHosts(const HostList& list, const platform::Device& device, const QString& appFolder, HostsNotice* notice)
{
    return platform::writePrivateFile(hostsFilePath(device, appFolder), encodeHosts(list, notice));
}

void ClearHosts(HostList& list)
{
    list.clear();
}
