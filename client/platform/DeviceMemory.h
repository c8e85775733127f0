#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QFile;

namespace platform {

class Device;

// The device's address space as far as this machine can play it: regions of memory backed by
// image files of the device, one file per region in \Windows\Memory\, named by the region's
// first address in hexadecimal ("B0000000.rom"), as long as the file. An address that no
// region backs is not there: reading it faults.
//
// The region of the default "ROM.BIN" range (1 MiB at 0xB0000000) is made at first use with a
// recognisable pattern, so that uploading the default range sends real bytes; an image that
// is there already is used as it is.
class DeviceMemory {
public:
    static constexpr std::uint32_t RomBase = 0xB0000000;
    static constexpr std::uint32_t RomSize = 0x00100000;

    explicit DeviceMemory(const Device& device);
    DeviceMemory(const DeviceMemory&) = delete;
    DeviceMemory& operator=(const DeviceMemory&) = delete;
    ~DeviceMemory();

    // The device path of the folder that holds the regions' images.
    static QString regionFolder();

    // Copies `size` bytes from `address` on; false (a fault) when any of them is not backed.
    bool read(std::uint64_t address, char* into, std::size_t size);

private:
    struct Region {
        std::uint64_t base;
        std::uint64_t size;
        std::unique_ptr<QFile> image;
    };

    void loadRegions();
    Region* regionAt(std::uint64_t address);

    const Device& m_device;
    std::vector<Region> m_regions;
};

// The first bytes of the default ROM image: what a person sees at the start of an uploaded
// ROM.BIN.
QByteArray defaultRomImage();

} // namespace platform
