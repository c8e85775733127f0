/*
 * Installs a single file: it reads source and target from the INI file, checks both ends, creates
 * the target's folder and copies the file over. The checks come before the first change to the
 * device. Each failure returns its message at once, so later steps can rely on the earlier ones.
 */
#include "PackageInstaller.h"

#include "ProfileReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace gangway {

namespace {

const QByteArray kSection = "Package";
// Paths in the package description may be as long as this machine's paths.
constexpr int kPathBufferBytes = 4096;

// `\Windows\App\a.exe` gives `\Windows\App`; `\a.exe`, or a name without a backslash, gives the
// root `\`.
QString parentDevicePath(const QString& devicePath)
{
    const qsizetype slash = devicePath.lastIndexOf(QLatin1Char('\\'));
    return slash <= 0 ? QStringLiteral("\\") : devicePath.left(slash);
}

} // namespace

QString installPackage(const QString& iniPath, const Device& device)
{
    if (!QFileInfo(iniPath).isFile())
        return QStringLiteral("cannot read the INI file %1").arg(iniPath);
    // The source is a file name on this machine and is decoded as such; the target is a device
    // path, read as UTF-8.
    const QString source = QFile::decodeName(readProfileString(iniPath, kSection, "Source", {}, kPathBufferBytes));
    const QString target = QString::fromUtf8(readProfileString(iniPath, kSection, "Target", {}, kPathBufferBytes));
    if (source.isEmpty() || target.isEmpty())
        return QStringLiteral("%1 has no [Package] Source and Target").arg(iniPath);

    // An absolute source passes through filePath unchanged.
    const QString sourcePath = QFileInfo(iniPath).absoluteDir().filePath(source);
    if (!QFileInfo(sourcePath).isFile())
        return QStringLiteral("the package file %1 does not exist").arg(sourcePath);

    const QFileInfo deviceRoot(device.root());
    if (!deviceRoot.isDir())
        return QStringLiteral("there is no device at %1").arg(device.root());

    const auto targetPath = device.hostPath(target);
    // A trailing backslash names a folder and leaves no file name to write to.
    if (!targetPath || target.endsWith(QLatin1Char('\\')))
        return QStringLiteral("%1 is not a file path on the device").arg(target);
    if (!device.createPath(parentDevicePath(target)))
        return QStringLiteral("cannot create the folder of %1 on the device").arg(target);

    // Copy beside the target, then put the copy in its place in one step.
    const QString partial = *targetPath + QStringLiteral(".part");
    // QFile::copy refuses to overwrite, so a partial file left by an interrupted run would block
    // this one.
    QFile::remove(partial);
    // Permissions are set while the copy still has its temporary name, so the target never appears
    // without them.
    if (!QFile::copy(sourcePath, partial) || !QFile::setPermissions(partial, QFile::permissions(sourcePath)))
        return QStringLiteral("cannot copy %1 to the device").arg(sourcePath);
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename would refuse. A failure leaves
    // the earlier target in place.
    std::filesystem::rename(QFile::encodeName(partial).toStdString(), QFile::encodeName(*targetPath).toStdString(),
                            error);
    if (error) {
        QFile::remove(partial);
        return QStringLiteral("cannot install %1: %2").arg(target, QString::fromStdString(error.message()));
    }
    return {};
}

} // namespace gangway
