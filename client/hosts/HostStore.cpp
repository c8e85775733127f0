#include "hosts/HostStore.h"

#include "platform/DataProtection.h"
#include "platform/Device.h"

#include <QFile>
#include <QSaveFile>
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
            m_facility = platform::DataProtection::forCurrentUser();
        }
        return m_facility ? &*m_facility : nullptr;
    }

private:
    bool m_tried = false;
    std::optional<platform::DataProtection> m_facility;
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

// The stored form of a password: empty stays empty; otherwise the protected form of the
// longest leading part that fits the field. A password that cannot be protected is not
// stored at all, never in the clear.
QString storedPassword(const QString& password, Protection& protection)
{
    if (password.isEmpty())
        return {};
    const platform::DataProtection* facility = protection.get();
    if (!facility)
        return {};
    QString fitted = password;
    while (platform::DataProtection::protectedLength(fitted.toUtf8().size()) > kHostFieldLimit)
        chopCharacter(fitted);
    return fitted.isEmpty() ? QString() : facility->protect(fitted);
}

QString readPassword(const QString& stored, Protection& protection)
{
    if (!platform::DataProtection::looksProtected(stored))
        return stored;
    const platform::DataProtection* facility = protection.get();
    const std::optional<QString> password = facility ? facility->unprotect(stored) : std::nullopt;
    return password.value_or(stored);
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_bytes(bytes)
    {
    }

    std::optional<quint16> count()
    {
        if (m_bytes.size() - m_pos < 2)
            return std::nullopt;
        const auto value = qFromLittleEndian<quint16>(m_bytes.constData() + m_pos);
        m_pos += 2;
        return value;
    }

    // One string; nothing when its length or its units run past the end of the data.
    std::optional<QString> string()
    {
        const std::optional<quint16> length = count();
        if (!length || m_bytes.size() - m_pos < 2 * qsizetype(*length))
            return std::nullopt;
        QString text(std::min<qsizetype>(*length, kHostFieldLimit), Qt::Uninitialized);
        qFromLittleEndian<char16_t>(m_bytes.constData() + m_pos, text.size(), text.data());
        m_pos += 2 * qsizetype(*length);
        return text;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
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

QString hostsFilePath(const platform::Device& device, const QString& appFolder)
{
    return device.hostPath(appFolder + QStringLiteral("zenda.hos"));
}

void decodeHosts(const QByteArray& bytes, HostList& list)
{
    Reader reader(bytes);
    const std::optional<quint16> count = reader.count();
    Protection protection;
    for (quint16 i = 0; count && i < *count; ++i) {
        std::optional<QString> fields[5];
        for (auto& field : fields) {
            field = reader.string();
            if (!field)
                return;
        }
        auto record = std::make_unique<CHostProfile>(*fields[0], *fields[1]);
        record->UserName = *fields[2];
        record->Password = readPassword(*fields[3], protection);
        record->InitialFolder = *fields[4];
        list.push_back(std::move(record));
    }
}

QByteArray encodeHosts(const HostList& list)
{
    const qsizetype count = std::min(qsizetype(list.size()), kMaxRecords);
    QByteArray bytes;
    writeCount(bytes, count);
    Protection protection;
    for (qsizetype i = 0; i < count; ++i) {
        const CHostProfile& record = *list[size_t(i)];
        writeString(bytes, fitField(record.Address));
        writeString(bytes, fitField(record.FriendlyName));
        writeString(bytes, fitField(record.UserName));
        writeString(bytes, storedPassword(record.Password, protection));
        writeString(bytes, fitField(record.InitialFolder));
    }
    return bytes;
}

void LoadHosts(HostList& list, const platform::Device& device, const QString& appFolder)
{
    QFile file(hostsFilePath(device, appFolder));
    if (file.open(QIODevice::ReadOnly))
        decodeHosts(file.readAll(), list);
}

bool SaveHosts(const HostList& list, const platform::Device& device, const QString& appFolder)
{
    QSaveFile file(hostsFilePath(device, appFolder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Flushed here because a write that fails only when the buffer is flushed does not stop
    // commit() from replacing the old file; an uncommitted sibling file is removed.
    const QByteArray bytes = encodeHosts(list);
    if (file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return file.commit();
}

void ClearHosts(HostList& list)
{
    list.clear();
}
