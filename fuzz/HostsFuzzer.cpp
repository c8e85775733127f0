// The hosts file reader on the bytes of a hosts file, read as LoadHosts reads the file: as a
// stream. What it reads must come back the same after a save and a load.

#include "FuzzCheck.h"

#include "hosts/HostStore.h"
#include "platform/AnsiCodePage.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Passwords are compared as the 8-bit text that the client sends and that protection seals: a
// lone surrogate in a plain stored password comes back as the '?' it was sent as.
bool sameRecords(const HostList& a, const HostList& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const CHostProfile& x = *a[i];
        const CHostProfile& y = *b[i];
        if (x.Address != y.Address || x.FriendlyName != y.FriendlyName || x.UserName != y.UserName
            || platform::wideToAnsi(x.Password) != platform::wideToAnsi(y.Password)
            || x.InitialFolder != y.InitialFolder)
            return false;
    }
    return true;
}

} // namespace

// Passwords are protected with a key of the user's: this run's user has its own config folder.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    HostList list;
    HostsNotice notice;
    decodeHosts(file, list, &notice);
    FUZZ_CHECK(list.size() <= 0xFFFF);

    HostList reread;
    FUZZ_CHECK(decodeHosts(encodeHosts(list), reread));
    FUZZ_CHECK(sameRecords(reread, list));
    return 0;
}
