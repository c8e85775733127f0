/*
 * Opens files as raw descriptors from their native paths and hands each descriptor to QFile, which
 * then owns it. A download goes into a temporary sibling made by create(); replaceTarget() renames
 * that over the target, and the destructor deletes it if no rename succeeded.
 */
#include "platform/DeviceFile.h"

#include "platform/AnsiCodePage.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr char PartSuffix[] = ".part";

} // namespace

std::unique_ptr<DeviceFile> DeviceFile::openForReading(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // A read-only open() also succeeds on a folder, so the type is checked separately.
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

DeviceFile::DeviceFile(std::filesystem::path path, const std::filesystem::path& named)
    : m_path(std::move(path))
    , m_name(ansiToWide(QByteArray::fromStdString(named.filename().native())))
{
}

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
    std::string pattern =
        (target.parent_path() / ('.' + name + ".XXXXXX" + PartSuffix)).native();
    // The suffix length leaves out the terminating NUL: 5 for ".part". The call writes the chosen
    // name back into `pattern`, which then names the sibling.
    const int fd = ::mkostemps(pattern.data(), sizeof PartSuffix - 1, O_CLOEXEC);   // mode 0600
    if (fd < 0)
        return nullptr;
    std::unique_ptr<IncomingFile> file(new IncomingFile(pattern, target));
    if (!file->adopt(fd, WriteOnly))
        return nullptr;
    return file;
}

IncomingFile::IncomingFile(std::filesystem::path sibling, std::filesystem::path target)
    : DeviceFile(std::move(sibling), target)
    , m_target(std::move(target))
{
}

IncomingFile::~IncomingFile()
{
    close();
    if (!m_replaced)
        ::unlink(nativePath().c_str());
}

bool IncomingFile::replaceTarget()
{
    // Flushing first brings a failed write of buffered bytes to light, since close() returns no
    // result; a truncated file must not replace the target.
    const bool written = flush();
    close();
    m_replaced = written && ::rename(nativePath().c_str(), m_target.c_str()) == 0;
    return m_replaced;
}

} // namespace platform
