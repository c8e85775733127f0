#pragma once

#include <QString>

#include <optional>

namespace gangway {

// The handheld's file system, reached through the device connection: one folder on this
// machine. Device paths use backslashes ("\Windows\Start Menu", "\" for the root) and are
// case-insensitive like the handheld's.
class Device {
public:
    explicit Device(QString root);

    const QString& root() const { return m_root; }

    // The path on this machine for `devicePath`. Each component that exists is matched
    // whatever its case; the components after the first missing one are taken as written.
    // Nothing for a path that is not absolute or that holds a "." or ".." component, so no
    // device path reaches outside the device's folder.
    std::optional<QString> hostPath(const QString& devicePath) const;

    // The shell's Programs menu folder (special folder 2), without a trailing backslash.
    // Like every handheld's shell, the device has it: asking for it makes sure it exists.
    QString programsFolder() const;

    // Creates the last folder of `devicePath`; its parent must exist. False when nothing
    // was created, an existing folder included.
    bool createDirectory(const QString& devicePath) const;

    // Creates every missing folder of `devicePath`. True when the folder exists afterwards.
    bool createPath(const QString& devicePath) const;

    // Writes the handheld's text shortcut at `shortcutPath`: the target's length in
    // characters, "#", the target, as 8-bit text. An existing shortcut is replaced.
    bool createShortcut(const QString& shortcutPath, const QString& targetPath) const;

private:
    QString m_root;
};

} // namespace gangway
