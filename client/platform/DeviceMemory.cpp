#include "platform/DeviceMemory.h"

#include "platform/Device.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace platform {

namespace {

QString regionFileName(std::uint32_t base)
{
    return QString::number(base, 16).rightJustified(8, QLatin1Char('0')).toUpper() + QStringLiteral(".rom");
}

} // namespace

QByteArray defaultRomImage()
{
    // A banner, then lines that each say where they are, so that any part of an upload can be
    // recognised and placed.
    QByteArray image = "TIDEWINDER DEVICE ROM - simulated memory of the handheld\n";
    image.reserve(DeviceMemory::RomSize);
    while (image.size() < static_cast<qsizetype>(DeviceMemory::RomSize)) {
        image += QStringLiteral("%1: Zenda Development handheld ROM image\n")
                     .arg(DeviceMemory::RomBase + static_cast<std::uint32_t>(image.size()), 8, 16, QLatin1Char('0'))
                     .toUpper()
                     .toLatin1();
    }
    image.truncate(DeviceMemory::RomSize);
    return image;
}

DeviceMemory::DeviceMemory(const Device& device)
    : m_device(device)
{
    loadRegions();
}

DeviceMemory::~DeviceMemory() = default;

QString DeviceMemory::regionFolder()
{
    return QStringLiteral("\\Windows\\Memory");
}

void DeviceMemory::loadRegions()
{
    const QString folder = m_device.hostPath(regionFolder());
    QDir().mkpath(folder);
    const QString romImage = QDir(folder).filePath(regionFileName(RomBase));
    if (!QFile::exists(romImage)) {
        // QSaveFile puts the file in place only on commit, so an interrupted write leaves no
        // partial image that later starts would accept as existing.
        QSaveFile file(romImage);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(defaultRomImage());
            file.commit();
        }
    }
    for (const QFileInfo& entry : QDir(folder).entryInfoList({QStringLiteral("*.rom")}, QDir::Files)) {
        bool ok = false;
        const std::uint64_t base = entry.completeBaseName().toULongLong(&ok, 16);
        if (!ok || base > 0xFFFFFFFFu)
            continue;
        auto image = std::make_unique<QFile>(entry.filePath());
        if (!image->open(QIODevice::ReadOnly))
            continue;
        const auto size = static_cast<std::uint64_t>(image->size());
        m_regions.push_back({base, size, std::move(image)});
    }
}

DeviceMemory::Region* DeviceMemory::regionAt(std::uint64_t address)
{
    for (Region& region : m_regions) {
        // Comparing the offset with the size avoids computing the region's end; the first test
        // keeps the subtraction from wrapping below zero.
        if (address >= region.base && address - region.base < region.size)
            return &region;
    }
    return nullptr;
}

// A read may run across adjoining regions: 0x20 bytes at 0x10F0, with a region ending at 0x1100,
// take 0x10 bytes there and the rest from the region holding 0x1100. If none does, the result is
// false and `into` is already partly filled.
bool DeviceMemory::read(std::uint64_t address, char* into, std::size_t size)
{
    while (size > 0) {
        Region* const region = regionAt(address);
        if (!region)
            return false;
        const std::uint64_t offset = address - region->base;
        const auto part = static_cast<std::size_t>(std::min<std::uint64_t>(size, region->size - offset));
        if (!region->image->seek(static_cast<qint64>(offset))
            || region->image->read(into, static_cast<qint64>(part)) != static_cast<qint64>(part))
            return false;
        address += part;
        into += part;
        size -= part;
    }
    return true;
}

} // namespace platform
