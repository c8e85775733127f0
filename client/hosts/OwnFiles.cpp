#include "hosts/OwnFiles.h"

#include "hosts/CertificatePins.h"
#include "hosts/HostStore.h"
#include "hosts/KnownHosts.h"
#include "platform/Device.h"
#include "platform/Registry.h"

bool IsOwnDataFile(const platform::Device& device, const QString& appFolder, const std::filesystem::path& path)
{
    QString registry = platform::registryFolder();
    registry.chop(1); // the folder itself, without its closing backslash
    return device.sameEntry(path, appFolder + hostsFileName()) || device.sameEntry(path, appFolder + pinsFileName())
           || device.sameEntry(path, appFolder + knownHostsFileName())
           || device.sameEntry(path.parent_path(), registry);
}
