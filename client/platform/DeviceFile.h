#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// A device file opened through its path on this machine (Device::nativePath), so that a name
// of any bytes opens: Qt opens a file by a QString name, which loses the bytes of a name that
// are not UTF-8. It reads and writes as a QFile; it has no QFile name.
class DeviceFile : public QFile {
public:
    // Opens the file at `path` for reading; nothing when it cannot be opened or is a folder.
    static std::unique_ptr<DeviceFile> openForReading(const std::filesystem::path& path);

    // The file's path on this machine.
    const std::filesystem::path& nativePath() const { return m_path; }
    // The name of the file this one stands for, as the device shows it.
    const QString& name() const { return m_name; }

protected:
    DeviceFile(std::filesystem::path path, const std::filesystem::path& named);
    // Takes over the open descriptor `fd`, which it closes with the file; false (with `fd`
    // closed) when that fails.
    bool adopt(int fd, OpenMode mode);

private:
    std::filesystem::path m_path;
    QString m_name;
};

// The file a download writes: a hidden sibling ".<name>.XXXXXX.part" of the target in the
// target's folder, which replaces the target once the transfer is complete, so that a failed
// or stopped transfer leaves an older file of the target's name as it was. Its name() is the
// target's; its mode is a new file's usual one (0666 less the umask).
//
// A download that may resume writes instead to the partial file ".<name>.<tag>.part", whose
// tag says which remote file it is part of: what arrived stays in it when the download ends
// early, and the next download of that file appends to it.
class IncomingFile : public DeviceFile {
public:
    // Creates the sibling of `target` and opens it for writing; nothing when it cannot be
    // created (the folder is missing, the name is too long, no permission).
    static std::unique_ptr<IncomingFile> create(const std::filesystem::path& target);
    // Opens the partial file of `target` with `tag` (letters and digits) for appending, making
    // it when there is none; nothing when it cannot be opened, or while another download
    // holds it.
    static std::unique_ptr<IncomingFile> resumable(const std::filesystem::path& target, const std::string& tag);

    // Removes the sibling unless it has replaced the target, or is a partial file that keeps
    // what arrived.
    ~IncomingFile() override;

    const std::filesystem::path& target() const { return m_target; }

    // A partial file that stays when the download ends early.
    bool keepsPart() const { return m_keepPart; }
    // The bytes in the file; its last change, in seconds since 1970 (none when unknown).
    std::uint64_t partSize();
    std::optional<std::int64_t> partWritten() const;
    // Empties the file: the download starts again from its first byte.
    bool restart();
    // The part is of no further use: it goes with the object.
    void dropPart() { m_keepPart = false; }

    // Closes the file and renames it over the target (replacing an older file of that name).
    // False when the last bytes cannot be written or the rename fails; the sibling is then
    // removed with the object.
    bool replaceTarget();

private:
    IncomingFile(std::filesystem::path sibling, std::filesystem::path target, bool keepPart);

    std::filesystem::path m_target;
    bool m_replaced = false;
    bool m_keepPart = false;
};

} // namespace platform
