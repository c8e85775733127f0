#pragma once

#include <QString>
#include <filesystem>

namespace platform {
class Device;
}

// Whether `path` (a device entry as Device::nativePath() gives it) is one of the program's own
// files, or would be taken for one once it exists: the hosts file, the trusted certificates, the
// known host keys or a registry file. No download or rename may write one: a planted file
// could trust any certificate or host key for any server, or turn encryption off.
bool IsOwnDataFile(const platform::Device& device, const QString& appFolder, const std::filesystem::path& path);
