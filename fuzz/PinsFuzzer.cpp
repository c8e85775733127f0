// The reader of the trusted certificates file on the bytes of such a file. The pins it reads
// must come back the same after a save and a load, and a save fits the file's bound.

#include "FuzzCheck.h"

#include "hosts/CertificatePins.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QList<CertificatePin>> pins = decodePins(bytes);
    if (!pins)
        return 0;
    FUZZ_CHECK(pins->size() <= kMaxPins);
    const QByteArray saved = encodePins(*pins);
    FUZZ_CHECK(saved.size() <= kPinsFileLimit);
    FUZZ_CHECK(decodePins(saved) == pins);
    return 0;
}
