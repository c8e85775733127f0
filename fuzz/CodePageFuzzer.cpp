// The 8-bit <-> UTF-16 conversion: any bytes survive the round trip, and a conversion into a
// buffer fills it with whole characters only.
//
// Input: two bytes that set the buffer size (0 to 1023 bytes), then the text: as 8-bit bytes,
// and the same bytes as UTF-16 units (lone surrogates included).

#include "FuzzCheck.h"

#include "platform/AnsiCodePage.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

using platform::ansiToWide;
using platform::wideToAnsi;

namespace {

// The number of UTF-16 units of the character at `at`: a surrogate pair is one character.
qsizetype characterUnits(const QString& text, qsizetype at)
{
    return text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

// `bounded` is the conversion of the longest run of whole leading characters of `text` that
// fits bufferBytes - 1 bytes.
void checkBounded(const QString& text, int bufferBytes, const QByteArray& bounded)
{
    const qsizetype room = std::max(bufferBytes - 1, 0);
    FUZZ_CHECK(bounded.size() <= room);
    QByteArray fitted;
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype units = characterUnits(text, at);
        const QByteArray character = wideToAnsi(text.mid(at, units));
        if (fitted.size() + character.size() > room)
            break;
        fitted += character;
        at += units;
    }
    FUZZ_CHECK(bounded == fitted);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int bufferBytes = data[0] | (data[1] & 0x03) << 8;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    const QString text = ansiToWide(bytes);
    FUZZ_CHECK(wideToAnsi(text) == bytes);
    const QByteArray bounded = wideToAnsi(text, bufferBytes);
    FUZZ_CHECK(bytes.startsWith(bounded));
    checkBounded(text, bufferBytes, bounded);

    QString units(bytes.size() / 2, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(bytes.constData(), units.size(), units.data());
    const QByteArray unitsBounded = wideToAnsi(units, bufferBytes);
    FUZZ_CHECK(wideToAnsi(units).startsWith(unitsBounded));
    checkBounded(units, bufferBytes, unitsBounded);
    return 0;
}
