#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>

namespace platform {

// The handheld's file system: one folder on this machine. Device paths use backslashes
// ("\Windows\Fonts\x.ttf", "\" for the root) and are case-insensitive like the handheld's.
//
// A device name is stored on this machine as its bytes in the ANSI code page (AnsiCodePage.h):
// a name that came from a server with bytes that are not UTF-8 holds them as U+DC80..U+DCFF
// and is stored with exactly those bytes again. Qt's own file names go through UTF-8 and lose
// such bytes, so files are reached through nativePath() and the calls below, never through a
// QString path of this machine.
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

    // Maps a device path to the path on this machine that the file system takes, each name
    // in its stored bytes. Each component that exists is matched whatever its case (an exact
    // match first); the components after the first missing one are taken as written. A
    // trailing backslash is kept as a trailing slash. A slash separates like a backslash;
    // empty components and "." are skipped, and ".." goes up one component but stays at the
    // root when already there, so the result never leaves root().
    std::filesystem::path nativePath(const QString& devicePath) const;

    // The path on this machine of the entry `name` of the device folder `folderPath`: the name
    // is one entry whatever it holds (a backslash in it is part of the name, never a
    // separator), matched whatever its case as above. Nothing for a name that cannot be one
    // entry: empty, "." or "..", or holding a slash or a NUL.
    std::optional<std::filesystem::path> nativePath(const QString& folderPath, const QString& name) const;

    // nativePath() as text, for paths whose names are UTF-8 (the program's own files).
    QString hostPath(const QString& devicePath) const;

    // Whether `path` (as nativePath() gives it) is the entry that `devicePath` reaches, or
    // would reach once it exists: the same folder, and a name that matches whatever its case.
    bool sameEntry(const std::filesystem::path& path, const QString& devicePath) const;

    // Removes the file at `devicePath`; false when there is none or it cannot be removed.
    bool removeFile(const QString& devicePath) const;

    // Renames the file `from` to `to` (both device paths); an existing entry of the new name
    // is not replaced. False when the rename cannot be done.
    bool renameFile(const QString& from, const QString& to) const;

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
    struct Entry {
        QString name;
        std::string stored; // the name's bytes on this machine
    };

    const Device& m_device;
    std::deque<Entry> m_pending;
    std::filesystem::path m_folder;
};

} // namespace platform
