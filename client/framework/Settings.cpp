#include "framework/Settings.h"

#include "platform/Device.h"
#include "platform/Registry.h"
#include "resources/StringTable.h"

#include <optional>

namespace {

std::optional<platform::RegistryKey> openKey(const platform::Device& device, bool create)
{
    return platform::RegistryKey::open(device, platform::Hive::CurrentUser, loadString(IDS_SETTINGS_KEY), create);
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

platform::RegistryValue dwordValue(const char* name, std::uint32_t value)
{
    return {QString::fromLatin1(name), std::uint32_t(platform::ValueType::Dword), platform::registryDwordData(value)};
}

platform::RegistryValue textValue(const char* name, const QString& value)
{
    return {QString::fromLatin1(name), std::uint32_t(platform::ValueType::String),
            platform::registryStringData(storableText(value))};
}

// The stored data is read into a 4-byte buffer that holds the current value, so data shorter
// than 4 bytes replaces only its leading bytes; the stored type is not looked at. A value that
// cannot be read is queued in `replace` with the field's current value.
void loadDword(const platform::RegistryKey& key, const char* name, std::uint32_t& field,
               QList<platform::RegistryValue>& replace)
{
    if (const std::optional<std::uint32_t> value = key.queryDword(QString::fromLatin1(name), field))
        field = *value;
    else
        replace << dwordValue(name, field);
}

void loadText(const platform::RegistryKey& key, const char* name, QString& field,
              QList<platform::RegistryValue>& replace)
{
    if (const std::optional<QString> text = key.queryString(QString::fromLatin1(name), 260))
        field = *text;
    else
        replace << textValue(name, field);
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

std::chrono::seconds Settings::silenceAllowed() const
{
    return std::chrono::seconds(Timeout == 0 ? DefaultTimeout : Timeout);
}

void Settings::load(const platform::Device& device)
{
    std::optional<platform::RegistryKey> key = openKey(device, false);
    if (!key)
        return;
    QList<platform::RegistryValue> replace;
    loadDword(*key, "Splash", Splash, replace);
    loadDword(*key, "Soft", Soft, replace);
    loadDword(*key, "ToolBar", ToolBar, replace);
    loadDword(*key, "Left", Left, replace);
    loadDword(*key, "MenuBar", MenuBar, replace);
    loadDword(*key, "ConfirmDelete", ConfirmDelete, replace);
    loadDword(*key, "CheckAlive", CheckAlive, replace);
    loadDword(*key, "OmitDrivel", OmitDrivel, replace);
    std::uint32_t port = FTPPort;
    loadDword(*key, "FTPPort", port, replace);
    FTPPort = static_cast<std::uint16_t>(port & 0xFFFF);
    loadText(*key, "Mail", Mail, replace);
    loadText(*key, "Dial", Dial, replace);
    loadDword(*key, "PassiveMode", PassiveMode, replace);
    loadDword(*key, "TLSMode", TLSMode, replace);
    loadDword(*key, "Timeout", Timeout, replace);
    loadDword(*key, "UseExtensions", UseExtensions, replace);
    loadDword(*key, "ResumeDownloads", ResumeDownloads, replace);
    // The values that could not be read are replaced together, in one write of the file.
    if (!replace.isEmpty())
        key->setValues(replace);
}

void Settings::save(const platform::Device& device) const
{
    std::optional<platform::RegistryKey> key = openKey(device, false);
    if (!key)
        return;
    // All of them in one replace of the registry file.
    key->setValues({dwordValue("Splash", Splash), dwordValue("Soft", Soft), dwordValue("MenuBar", MenuBar),
                    dwordValue("ToolBar", ToolBar), dwordValue("Left", Left),
                    dwordValue("ConfirmDelete", ConfirmDelete), dwordValue("CheckAlive", CheckAlive),
                    dwordValue("OmitDrivel", OmitDrivel), dwordValue("FTPPort", FTPPort), textValue("Mail", Mail),
                    textValue("Dial", Dial), dwordValue("PassiveMode", PassiveMode), dwordValue("TLSMode", TLSMode),
                    dwordValue("Timeout", Timeout), dwordValue("UseExtensions", UseExtensions),
                    dwordValue("ResumeDownloads", ResumeDownloads)});
}
