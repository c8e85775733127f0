#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace gangway {

// The desktop's registry, as far as the installer uses it: default values of keys under
// HKEY_LOCAL_MACHINE, kept in one REGEDIT4-style text file:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe]
//   @="/usr/local/bin/gangway-appmgr"
//
// Key names match whatever their case; in a value, \\ stands for \ and \" for ".
class DesktopRegistry {
public:
    // A text value, terminator included, fits the 260-byte buffer of the installer's query.
    static constexpr int kValueBufferBytes = 260;

    explicit DesktopRegistry(QString file);

    // $XDG_CONFIG_HOME/Gangway/registry.reg; empty when no config folder can be worked out.
    static QString userFile(const QProcessEnvironment& environment);

    const QString& file() const { return m_file; }

    // The default value of `key` (below HKEY_LOCAL_MACHINE). Nothing when the file, the key
    // or the value is missing, the value is not text, or it does not fit the query's buffer.
    std::optional<QByteArray> defaultValue(const QString& key) const;

    // Sets the default value of `key`, creating the file and the key as needed; the rest of
    // the file is kept. False when the file cannot be written or the value does not fit the
    // query's buffer.
    bool setDefaultValue(const QString& key, const QByteArray& value);

private:
    QString m_file;
};

} // namespace gangway
