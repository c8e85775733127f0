#include "hosts/SftpAddress.h"

#include <algorithm>

namespace {

const QString Scheme = QStringLiteral("sftp://");

bool isHostCharacter(QChar c)
{
    return c.isPrint() && !c.isSpace() && c != u'/' && c != u'@' && c != u'[' && c != u']';
}

std::optional<std::uint16_t> portOf(QStringView text)
{
    if (text.isEmpty() || text.size() > 5
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    const uint port = text.toUInt();
    if (port == 0 || port > 0xFFFF)
        return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

} // namespace

bool IsSftpAddress(const QString& address)
{
    return address.startsWith(Scheme, Qt::CaseInsensitive);
}

std::optional<SftpAddress> ParseSftpAddress(const QString& address)
{
    if (!IsSftpAddress(address))
        return std::nullopt;
    QStringView rest = QStringView(address).sliced(Scheme.size());
    if (rest.endsWith(u'/'))
        rest.chop(1);
    SftpAddress parsed;
    QStringView portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        parsed.host = rest.sliced(1, close - 1).toString();
        const QStringView after = rest.sliced(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return std::nullopt;
        if (!after.isEmpty())
            portText = after.sliced(1);
        if (!parsed.host.contains(u':') || after.size() == 1)
            return std::nullopt;
    } else {
        const qsizetype colon = rest.indexOf(u':');
        parsed.host = (colon < 0 ? rest : rest.first(colon)).toString();
        if (colon >= 0)
            portText = rest.sliced(colon + 1);
        if (colon >= 0 && portText.isEmpty())
            return std::nullopt;
    }
    const bool hostValid = !parsed.host.isEmpty() && std::all_of(parsed.host.begin(), parsed.host.end(), [&](QChar c) {
        return isHostCharacter(c) && (c != u':' || rest.startsWith(u'['));
    });
    if (!hostValid)
        return std::nullopt;
    if (!portText.isEmpty()) {
        const std::optional<std::uint16_t> port = portOf(portText);
        if (!port)
            return std::nullopt;
        parsed.port = *port;
    }
    return parsed;
}
