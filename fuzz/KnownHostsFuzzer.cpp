// The reader of the known host keys file on the bytes of such a file. The keys it reads must
// come back the same after a save and a load, and a save fits the file's bound.

#include "FuzzCheck.h"

#include "hosts/KnownHosts.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QList<KnownHost>> hosts = decodeKnownHosts(bytes);
    if (!hosts)
        return 0;
    FUZZ_CHECK(hosts->size() <= kMaxKnownHosts);
    const QByteArray saved = encodeKnownHosts(*hosts);
    FUZZ_CHECK(saved.size() <= kKnownHostsFileLimit);
    FUZZ_CHECK(decodeKnownHosts(saved) == hosts);
    return 0;
}
