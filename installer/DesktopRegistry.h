#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace gangway {

// The desktop's registry, as far as the installer uses it: default values of keys under
// HKEY_LOCAL_MACHINE, kept in REGEDIT4-style text files:
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\App Paths\CEAppMgr.exe]
//   @="/usr/local/bin/gangway-appmgr"
//
// Key names match whatever their case; in a value, \\ stands for \ and \" for ".
//
// One file is read and written (the user's own); the files that installed programs bring along
// are read after it, so that an Application Manager installed from a package is found without
// a step of the user's, and one the user registered comes first.
class DesktopRegistry {
public:
    // A text value, terminator included, fits the 260-byte buffer of the installer's query.
    static constexpr int kValueBufferBytes = 260;

    explicit DesktopRegistry(QString file, QStringList installedFiles = {});

    // The registry of the user whose environment this is: userFile() before installedFiles().
    static DesktopRegistry forUser(const QProcessEnvironment& environment);

    // $XDG_CONFIG_HOME/Gangway/registry.reg; empty when no config folder can be worked out.
    static QString userFile(const QProcessEnvironment& environment);

    // gangway/registry.reg in the user's data folder and in each of the shared ones, in the
    // order the XDG rules search them ($XDG_DATA_HOME, then $XDG_DATA_DIRS).
    static QStringList installedFiles(const QProcessEnvironment& environment);

    const QString& file() const { return m_file; }

    // The default value of `key` (below HKEY_LOCAL_MACHINE) in the first file that has one.
    // Nothing when no file has the key with a value that is text and fits the query's buffer.
    std::optional<QByteArray> defaultValue(const QString& key) const;

    // Sets the default value of `key` in file(), creating the file and the key as needed; the
    // rest of the file is kept. False when the file cannot be written or the value does not fit the
    // query's buffer.
    bool setDefaultValue(const QString& key, const QByteArray& value);

private:
    QString m_file;
    QStringList m_installedFiles;
};

} // namespace gangway
