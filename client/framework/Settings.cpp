#include "framework/Settings.h"

#include "platform/Device.h"
#include "platform/Registry.h"
#include "resources/StringTable.h"

#include <optional>

namespace {

std::optional<platform::RegistryKey> openKey(const platform::Device& device, bool create)
{
    return platform::RegistryKey::open(device, platform::Hive::CurrentUser,
                                       loadString(IDS_SETTINGS_KEY), create);
}

// A text as it may be stored: at most MaxTextLength UTF-16 units, never ending in half of a
// surrogate pair, so that a 260-byte query can always read it back.
QString storableText(const QString& text)
{
    if (text.size() <= Settings::MaxTextLength)
        return text;
    QString cut = text.left(Settings::MaxTextLength);
    if (cut.back().isHighSurrogate())
        cut.chop(1);
    return cut;
}

// The stored data is read into a 4-byte buffer that holds the current value, so data shorter
// than 4 bytes replaces only its leading bytes; the stored type is not looked at.
void loadDword(platform::RegistryKey& key, const QString& name, std::uint32_t& field)
{
    if (const std::optional<std::uint32_t> value = key.queryDword(name, field))
        field = *value;
    else
        key.setDword(name, field);
}

void loadText(platform::RegistryKey& key, const QString& name, QString& field)
{
    if (const std::optional<QString> text = key.queryString(name, 260))
        field = *text;
    else
        key.setString(name, storableText(field));
}

} // namespace

QString Settings::defaultMail()
{
    return QStringLiteral("user@example.com");
}

void Settings::createKey(const platform::Device& device)
{
    openKey(device, true);
}

void Settings::load(const platform::Device& device)
{
    std::optional<platform::RegistryKey> key = openKey(device, false);
    if (!key)
        return;
    loadDword(*key, QStringLiteral("Splash"), Splash);
    loadDword(*key, QStringLiteral("Soft"), Soft);
    loadDword(*key, QStringLiteral("ToolBar"), ToolBar);
    loadDword(*key, QStringLiteral("Left"), Left);
    loadDword(*key, QStringLiteral("MenuBar"), MenuBar);
    loadDword(*key, QStringLiteral("ConfirmDelete"), ConfirmDelete);
    loadDword(*key, QStringLiteral("CheckAlive"), CheckAlive);
    loadDword(*key, QStringLiteral("OmitDrivel"), OmitDrivel);
    std::uint32_t port = FTPPort;
    loadDword(*key, QStringLiteral("FTPPort"), port);
    FTPPort = static_cast<std::uint16_t>(port & 0xFFFF);
    loadText(*key, QStringLiteral("Mail"), Mail);
    loadText(*key, QStringLiteral("Dial"), Dial);
}

void Settings::save(const platform::Device& device) const
{
    std::optional<platform::RegistryKey> key = openKey(device, false);
    if (!key)
        return;
    key->setDword(QStringLiteral("Splash"), Splash);
    key->setDword(QStringLiteral("Soft"), Soft);
    key->setDword(QStringLiteral("MenuBar"), MenuBar);
    key->setDword(QStringLiteral("ToolBar"), ToolBar);
    key->setDword(QStringLiteral("Left"), Left);
    key->setDword(QStringLiteral("ConfirmDelete"), ConfirmDelete);
    key->setDword(QStringLiteral("CheckAlive"), CheckAlive);
    key->setDword(QStringLiteral("OmitDrivel"), OmitDrivel);
    key->setDword(QStringLiteral("FTPPort"), FTPPort);
    key->setString(QStringLiteral("Mail"), storableText(Mail));
    key->setString(QStringLiteral("Dial"), storableText(Dial));
}
