#pragma once

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

struct CommandRequest;
namespace platform {
class DeviceMemory;
}

// Reads an upload's next bytes, those from `offset` on, into the `room` bytes at `into`: from
// its local file, or for "ROM.BIN" from the device's memory, in kernel mode where the platform
// has a switch for it. How many were read, -1 for a file error, -2 for a fault in the device's
// memory.
qint64 ReadUploadChunk(CommandRequest& request, platform::DeviceMemory& memory, int (*kernelModeSwitch)(int),
                       std::uint64_t offset, char* into, std::size_t room);
