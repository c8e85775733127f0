#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform {

// The handheld's file system: one folder on this machine. Device paths use backslashes
// ("\Windows\Fonts\x.ttf", "\" for the root) and are case-insensitive like the handheld's.
class Device {
public:
    // Chooses the device folder: `commandLineFolder` (the folder named with --device) unless
    // empty, else $TIDEWINDER_DEVICE, else $XDG_DATA_HOME/Tidewinder/device (XDG_DATA_HOME
    // defaulting to ~/.local/share).
    static QString locate(const QString& commandLineFolder);

    // Opens the device at `hostFolder`; a folder that does not exist is created bare
    // (its root and \Windows). Returns nothing when the folder cannot be created.
    static std::optional<Device> open(const QString& hostFolder);

    // The device the running program works on (set once at start-up).
    static const Device& current();
    static void setCurrent(const Device& device);

    const QString& root() const { return m_root; }

    // Maps a device path to a path on this machine. Each component that exists is matched
    // whatever its case (an exact match first); the components after the first missing one
    // are taken as written. A trailing backslash is kept as a trailing slash. A slash
    // separates like a backslash; empty components and "." are skipped, and ".." goes up one
    // component but stays at the root when already there, so the result never leaves root().
    QString hostPath(const QString& devicePath) const;

private:
    explicit Device(QString root);
    QString m_root;
};

// One entry reported by the file search.
struct FoundFile {
    QString name;
    bool isDirectory = false;
    std::uint64_t size = 0;
};

// The handheld's file search: first, next, close. The pattern is a device path whose last
// component may hold the wildcards * and ? (matched case-insensitively), e.g. "\Windows\*.*".
// "." and ".." are never reported.
class FileSearch {
public:
    explicit FileSearch(const Device& device);
    FileSearch(const FileSearch&) = delete;
    FileSearch& operator=(const FileSearch&) = delete;
    ~FileSearch();

    std::optional<FoundFile> first(const QString& pattern);
    std::optional<FoundFile> next();
    void close();

private:
    const Device& m_device;
    QStringList m_pending;
    QString m_folder;
};

} // namespace platform
