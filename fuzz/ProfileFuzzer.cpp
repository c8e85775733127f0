// Gangway's INI reader on the bytes of a gangway.ini: the keys that Gangway and the Application
// Manager read, each within its buffer, and the device paths made of them.
//
// Input: a byte that sets the buffer size of one more reading, then the file.

#include "FuzzCheck.h"

#include "Device.h"
#include "DeviceAppName.h"
#include "ProfileReader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

using gangway::readProfileString;

namespace {

struct Workplace {
    QTemporaryDir folder;
    QString iniFile = folder.filePath(QStringLiteral("gangway.ini"));
    QString deviceRoot = folder.filePath(QStringLiteral("device"));
};

Workplace& workplace()
{
    static Workplace place;
    return place;
}

struct Key {
    const char* section;
    const char* key;
    int bufferBytes;
};

const Key kKeys[] = {
    {"Zenda", "AppNameLong", gangway::kProfileBufferBytes},
    {"Zenda", "AppNameW", gangway::kProfileBufferBytes},
    {"Package", "Source", 1024},
    {"Package", "Target", 1024},
};

// A path on the device stays inside the device's folder.
void checkDevicePath(const QByteArray& target)
{
    const gangway::Device device(workplace().deviceRoot);
    const std::optional<QString> path = device.hostPath(QString::fromUtf8(target));
    if (!path)
        return;
    FUZZ_CHECK(*path == device.root() || path->startsWith(device.root() + u'/'));
    FUZZ_CHECK(!path->mid(device.root().size()).split(u'/').contains(QStringLiteral("..")));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QDir().mkpath(workplace().deviceRoot + QStringLiteral("/Windows/Start Menu"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int bufferBytes = data[0];
    // Written over the last input and then cut to length: a file emptied first costs a flush
    // to disk each time on some file systems.
    const qint64 length = static_cast<qint64>(size - 1);
    QFile file(workplace().iniFile);
    FUZZ_CHECK(file.open(QIODevice::ReadWrite));
    FUZZ_CHECK(file.write(reinterpret_cast<const char*>(data + 1), length) == length);
    FUZZ_CHECK(file.resize(length));
    file.close();

    for (const Key& key : kKeys) {
        const QByteArray value = readProfileString(workplace().iniFile, key.section, key.key, {}, key.bufferBytes);
        FUZZ_CHECK(value.size() < key.bufferBytes);
        FUZZ_CHECK(!value.contains('\0'));
        FUZZ_CHECK(gangway::deviceAppName(value).size() <= gangway::kDeviceAppNameMax);
        checkDevicePath(value);

        // A smaller buffer cuts the same value.
        const QByteArray unbounded
            = readProfileString(workplace().iniFile, key.section, key.key, "default", std::numeric_limits<int>::max());
        const QByteArray cut = readProfileString(workplace().iniFile, key.section, key.key, "default", bufferBytes);
        FUZZ_CHECK(cut == unbounded.left(std::max(bufferBytes - 1, 0)));
    }
    return 0;
}
