#pragma once

#include <QFile>
#include <QString>
#include <filesystem>
#include <memory>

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
class IncomingFile : public DeviceFile {
public:
    // Creates the sibling of `target` and opens it for writing; nothing when it cannot be
    // created (the folder is missing, the name is too long, no permission).
    static std::unique_ptr<IncomingFile> create(const std::filesystem::path& target);

    // Removes the sibling unless it has replaced the target.
    ~IncomingFile() override;

    const std::filesystem::path& target() const { return m_target; }

    // Closes the file and renames it over the target (replacing an older file of that name).
    // False when the last bytes cannot be written or the rename fails; the sibling is then
    // removed with the object.
    bool replaceTarget();

private:
    IncomingFile(std::filesystem::path sibling, std::filesystem::path target);

    std::filesystem::path m_target;
    bool m_replaced = false;
};

} // namespace platform
