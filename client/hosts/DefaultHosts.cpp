/*
 * Fills a host list with ready-made anonymous FTP servers from a fixed table. Each entry becomes a
 * new record at the end of the list; nothing looks for records already there, so a second call
 * adds them all again.
 */
#include "hosts/DefaultHosts.h"

namespace {

struct DefaultHost {
    const char16_t* friendlyName;
    const char16_t* address;
    const char16_t* initialFolder;
};

// Each organisation's published anonymous-FTP server.
constexpr DefaultHost kDefaultHosts[] = {
    {u"NASA", u"ftp.hq.nasa.gov", u""},
    {u"AOL", u"ftp.aol.com", u""},
    {u"Microsoft", u"ftp.microsoft.com", u""},
    {u"OAK Archives", u"oak.oakland.edu", u"/pub/msdos/"},
    {u"Electronic Frontier Foundation", u"ftp.eff.org", u""},
    {u"Project Gutenberg", u"ftp.ibiblio.org", u"/pub/gutenberg/"},
    {u"Ziff-Davis Net", u"ftp.zdnet.com", u""},
};

} // namespace

void SeedDefaultHosts(HostList& list, const QString& mail)
{
    for (const DefaultHost& host : kDefaultHosts) {
        // The constructor takes the address first, while the table starts with the friendly name.
        auto record
            = std::make_unique<CHostProfile>(QString::fromUtf16(host.address), QString::fromUtf16(host.friendlyName));
        record->UserName = QStringLiteral("anonymous");
        record->Password = mail;
        record->InitialFolder = QString::fromUtf16(host.initialFolder);
        list.push_back(std::move(record));
    }
}
