#include "engine/UploadChunk.h"

#include "engine/CommandRequest.h"
#include "platform/DeviceMemory.h"

#include <algorithm>

qint64 ReadUploadChunk(CommandRequest& request, platform::DeviceMemory& memory, int (*kernelModeSwitch)(int),
                       std::uint64_t offset, char* into, std::size_t room)
{
    const auto wanted = std::min<std::uint64_t>(room, request.length - offset);
    if (request.file)
        return request.file->read(into, static_cast<qint64>(wanted));
    if (kernelModeSwitch)
        kernelModeSwitch(1);
    const bool read = memory.read(request.memoryBase + offset, into, static_cast<std::size_t>(wanted));
    if (kernelModeSwitch)
        kernelModeSwitch(0);
    return read ? static_cast<qint64>(wanted) : -2;
}
