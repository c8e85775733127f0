#include "platform/AnsiCodePage.h"

#include <limits>

namespace platform {

namespace {

// A byte that is not part of valid UTF-8 is carried as one code unit of this block.
constexpr char16_t EscapeBase = 0xDC00;
// Bytes below 0x80 decode by themselves, so only 0x80 to 0xFF need an escape: a stray 0xE9 becomes
// U+DCE9.
constexpr char16_t FirstEscape = 0xDC80;
constexpr char16_t LastEscape = 0xDCFF;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// Decodes the UTF-8 sequence at `at`; returns its length, or 0 when the bytes there are not
// a valid, shortest-form sequence of a scalar value (no surrogates, at most U+10FFFF).
int decodeSequence(const QByteArray& bytes, qsizetype at, char32_t& codePoint)
{
    const auto byteAt = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(at);
    int length;
    // The smallest code point that needs this many bytes. A smaller result is an overlong form: C0
    // 80 gives 0, which is below 0x80, and is refused.
    char32_t minimum;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data is refused before any byte past the end is read.
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byteAt(at + i);
        if (!isContinuation(next))
            return 0;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x02 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    // The upper limit is needed because four-byte leads can encode more than Unicode has, such as
    // F5 80 80 80, which gives 0x140000.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// The bytes of the character that starts at `at` in `text`, and the number of code units it
// takes (a surrogate pair is one character).
int encodeCharacter(const QString& text, qsizetype at, QByteArray& out)
{
    const char16_t unit = text[at].unicode();
    if (unit >= 0xD800 && unit <= 0xDBFF && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
        const char32_t codePoint = QChar::surrogateToUcs4(unit, text[at + 1].unicode());
        out.append(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (codePoint & 0x3F)));
        return 2;
    }
    if (unit >= FirstEscape && unit <= LastEscape)
        out.append(static_cast<char>(unit - EscapeBase));
    else if (unit >= 0xD800 && unit <= 0xDFFF)
        out.append('?');
    else if (unit < 0x80)
        out.append(static_cast<char>(unit));
    else if (unit < 0x800) {
        out.append(static_cast<char>(0xC0 | (unit >> 6)));
        out.append(static_cast<char>(0x80 | (unit & 0x3F)));
    } else {
        out.append(static_cast<char>(0xE0 | (unit >> 12)));
        out.append(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (unit & 0x3F)));
    }
    return 1;
}

} // namespace

QString ansiToWide(const QByteArray& bytes)
{
    QString text;
    // Enough for any input, as no byte yields more than one unit; four bytes make at most a
    // surrogate pair or four escapes.
    text.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const int length = decodeSequence(bytes, at, codePoint);
        if (length == 0) {
            // Only one byte is consumed, so a valid character that starts at the next byte is
            // still recognised.
            text.append(QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[at]))));
            ++at;
            continue;
        }
        if (codePoint > 0xFFFF) {
            text.append(QChar(QChar::highSurrogate(codePoint)));
            text.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            text.append(QChar(static_cast<char16_t>(codePoint)));
        }
        at += length;
    }
    return text;
}

QByteArray wideToAnsi(const QString& text)
{
    return wideToAnsi(text, std::numeric_limits<int>::max());
}

QByteArray wideToAnsi(const QString& text, int bufferBytes)
{
    QByteArray bytes;
    // A buffer of one byte has room for the terminator alone.
    if (bufferBytes <= 1)
        return bytes;
    const qsizetype limit = bufferBytes - 1;
    QByteArray character;
    for (qsizetype at = 0; at < text.size();) {
        character.clear();
        at += encodeCharacter(text, at, character);
        // Stops at the first character that does not fit, so the result is a leading part of the
        // text. With bufferBytes 5, "abcé" gives "abc", because the two bytes of "é" would make
        // five where four are allowed.
        if (bytes.size() + character.size() > limit)
            break;
        bytes.append(character);
    }
    return bytes;
}

} // namespace platform
