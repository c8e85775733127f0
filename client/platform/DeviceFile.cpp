/*
 * Opens device files by their native path and writes incoming ones beside their target until they
 * are complete. create() makes a sibling with a random name that is deleted unless it replaces the
 * target; resumable() opens one with a fixed tag that outlives the object while it holds data. In
 * both cases the data reaches the target's name only through replaceTarget(), so the target keeps
 * its old content until then.
 */
#include "platform/DeviceFile.h"

#include "platform/AnsiCodePage.h"

#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char PartSuffix[] = ".part";
constexpr int SiblingAttempts = 100;

// Six letters or digits that make a sibling's name its own.
std::string randomTag()
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string tag(6, '\0');
    // sizeof counts the closing NUL, so 63 - 1 = 62 is the exclusive bound and the index runs from
    // 0 to 61.
    for (char& c : tag)
        c = Letters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof Letters - 1))];
    return tag;
}

} // namespace

std::unique_ptr<DeviceFile> DeviceFile::openForReading(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Opening a directory for reading succeeds, so it has to be ruled out here.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<DeviceFile> file(new DeviceFile(path, path));
    if (!file->adopt(fd, ReadOnly))
        return nullptr;
    return file;
}

// The name comes from `named`, not from the path opened, so an incoming file carries its target's
// name instead of the sibling's.
DeviceFile::DeviceFile(std::filesystem::path path, const std::filesystem::path& named)
    : m_path(std::move(path))
    , m_name(ansiToWide(QByteArray::fromStdString(named.filename().native())))
{
}

// Takes over the descriptor whatever the result: on failure it is closed here, so callers must not
// close it again.
bool DeviceFile::adopt(int fd, OpenMode mode)
{
    if (QFile::open(fd, mode, AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

std::unique_ptr<IncomingFile> IncomingFile::create(const std::filesystem::path& target)
{
    const std::string name = target.filename().native();
    if (name.empty())
        return nullptr;
    // Made with the mode every program gives a new file, 0666 less the user's umask, as the
    // target would get if it were written in place.
    for (int attempt = 0; attempt < SiblingAttempts; ++attempt) {
        // For "song.mid" and the tag "Ab3dE9" this is ".song.mid.Ab3dE9.part". It lies in the
        // target's own folder so that the final rename() stays within one folder.
        std::filesystem::path sibling = target.parent_path() / ('.' + name + '.' + randomTag() + PartSuffix);
        const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            std::unique_ptr<IncomingFile> file(new IncomingFile(std::move(sibling), target, false));
            return file->adopt(fd, WriteOnly) ? std::move(file) : nullptr;
        }
        // Only a name already taken is worth another tag; other errors would most likely repeat.
        if (errno != EEXIST)
            return nullptr;
    }
    return nullptr;
}

std::unique_ptr<IncomingFile> IncomingFile::resumable(const std::filesystem::path& target, const std::string& tag)
{
    const std::string name = target.filename().native();
    if (name.empty())
        return nullptr;
    std::filesystem::path part = target.parent_path() / ('.' + name + '.' + tag + PartSuffix);
    // Appends whatever happens to the file position; a link planted in its place is not followed.
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // Two downloads of the same file never write one part: the second one starts afresh.
    struct stat info {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::unique_ptr<IncomingFile> file(new IncomingFile(std::move(part), target, true));
    return file->adopt(fd, WriteOnly) ? std::move(file) : nullptr;
}

IncomingFile::IncomingFile(std::filesystem::path sibling, std::filesystem::path target, bool keepPart)
    : DeviceFile(std::move(sibling), target)
    , m_target(std::move(target))
    , m_keepPart(keepPart)
{
}

IncomingFile::~IncomingFile()
{
    // Closing first writes out buffered data, so that the size below counts it. A resumable part
    // with no bytes is removed, as there is nothing to continue from.
    close();
    struct stat info {};
    const bool holdsPart = m_keepPart && ::stat(nativePath().c_str(), &info) == 0 && info.st_size > 0;
    if (!m_replaced && !holdsPart)
        ::unlink(nativePath().c_str());
}

std::uint64_t IncomingFile::partSize()
{
    // Bytes still in QFile's buffer are unknown to fstat(): with 4096 on disk and 100 buffered,
    // the size is 4196 only after the flush.
    flush();
    struct stat info {};
    return ::fstat(handle(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

std::optional<std::int64_t> IncomingFile::partWritten() const
{
    struct stat info {};
    if (::fstat(handle(), &info) != 0)
        return std::nullopt;
    // Whole seconds since the epoch; right after resumable() opens an existing part, this is still
    // the time of the earlier download's last write.
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

bool IncomingFile::restart()
{
    // Flushed before the cut, or old buffered bytes would be written into the emptied file later.
    return flush() && ::ftruncate(handle(), 0) == 0;
}

bool IncomingFile::replaceTarget()
{
    const bool written = flush();
    close();
    // Renamed only if the flush succeeded, so a full disk leaves the target as it was. The file is
    // closed either way, and after a failure the destructor decides whether the sibling stays.
    m_replaced = written && ::rename(nativePath().c_str(), m_target.c_str()) == 0;
    return m_replaced;
}

} // namespace platform
