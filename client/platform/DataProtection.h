#pragma once

#include <QString>
#include <array>
#include <optional>

namespace platform {

// The per-user data-protection facility: secrets are sealed (libsodium secretbox) with a
// random key that belongs to the user, kept outside the device in
// $XDG_CONFIG_HOME/Tidewinder/protection.key (XDG_CONFIG_HOME defaulting to ~/.config), a
// file readable by its owner only. A protected value is text: "TWP1:" followed by the base64
// of the nonce and the sealed bytes of the secret in the 8-bit code page (so escaped bytes
// U+DC80..U+DCFF come back as they were).
class DataProtection {
public:
    // The current user's facility; the key is created on first use. Nothing when the key can
    // neither be read nor created; `problem` then says which file is at fault and how. A key
    // file that another user owns, or that others may read or write, is not used. A key file
    // that is there but unusable is left as it is: values sealed with it stay readable once it
    // is mended.
    static std::optional<DataProtection> forCurrentUser(QString* problem = nullptr);

    // Whether `text` starts like a protected value (it may still fail to unprotect).
    static bool looksProtected(const QString& text);

    // Length in UTF-16 units of the protected form of a secret of `secretBytes` UTF-8 bytes.
    static qsizetype protectedLength(qsizetype secretBytes);
    // Length in UTF-16 units of the protected form of `secret`.
    static qsizetype protectedLength(const QString& secret);

    DataProtection(const DataProtection& other) = default;
    DataProtection& operator=(const DataProtection& other) = default;
    ~DataProtection();

    QString protect(const QString& secret) const;
    // The secret of a protected value; nothing when `text` is not in protected form or does not
    // unseal with this user's key.
    std::optional<QString> unprotect(const QString& text) const;

private:
    using Key = std::array<unsigned char, 32>;
    explicit DataProtection(const Key& key);
    Key m_key;
};

} // namespace platform
