/*
 * Checks the conversion between byte strings and UTF-16 in both directions. Valid UTF-8 decodes
 * normally, while a byte that belongs to no valid sequence becomes the single unit 0xDC00 plus its
 * value, so 0xE9 gives 0xDCE9. The way back turns such units into the original bytes, which keeps
 * file names of unknown encoding intact. The bounded form also has to respect a buffer size.
 */
#include "platform/AnsiCodePage.h"

#include <gtest/gtest.h>

using platform::ansiToWide;
using platform::wideToAnsi;

namespace {

struct DecodeCase {
    const char* label;
    QByteArray bytes;
    QString wide;
};

// Builds the text unit by unit, so that it can hold lone surrogates.
QString units(std::initializer_list<char16_t> list)
{
    QString text;
    for (const char16_t unit : list)
        text.append(QChar(unit));
    return text;
}

} // namespace

TEST(AnsiCodePage, DecodesValidUtf8AndEscapesEveryOtherByteAndBack)
{
    // Invalid sequences are escaped byte by byte. ED B2 80 must not decode to 0xDC80, since that
    // unit stands for the lone byte 0x80 and the way back would lose two bytes.
    const DecodeCase cases[] = {
        {"ascii", "readme.txt", QStringLiteral("readme.txt")},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", units({0x00E9, 0x20AC, 0xD83D, 0xDE00})},
        {"latin-1 byte", "caf\xE9.txt", units({'c', 'a', 'f', 0xDCE9, '.', 't', 'x', 't'})},
        {"lone continuation", "\x80", units({0xDC80})},
        {"byte 0xFF", "\xFF", units({0xDCFF})},
        {"overlong slash", "\xC0\xAF", units({0xDCC0, 0xDCAF})},
        {"overlong three bytes", "\xE0\x80\xAF", units({0xDCE0, 0xDC80, 0xDCAF})},
        {"surrogate encoded in UTF-8", "\xED\xA0\x80", units({0xDCED, 0xDCA0, 0xDC80})},
        {"escape unit encoded in UTF-8", "\xED\xB2\x80", units({0xDCED, 0xDCB2, 0xDC80})},
        {"above U+10FFFF", "\xF4\x90\x80\x80", units({0xDCF4, 0xDC90, 0xDC80, 0xDC80})},
        {"truncated at the end", "a\xE2\x82", units({'a', 0xDCE2, 0xDC82})},
        {"truncated before ascii", "\xE2\x82z", units({0xDCE2, 0xDC82, 'z'})},
        {"valid after invalid", "\xFF\xC3\xA9", units({0xDCFF, 0x00E9})},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ansiToWide(c.bytes), c.wide);
        EXPECT_EQ(wideToAnsi(ansiToWide(c.bytes)), c.bytes);
    }
}

TEST(AnsiCodePage, EveryByteSurvivesTheRoundTrip)
{
    // In ascending order no lead byte is followed by a continuation byte, so everything from 0x80
    // up is escaped.
    QByteArray all;
    for (int byte = 1; byte < 256; ++byte)
        all.append(static_cast<char>(byte));
    EXPECT_EQ(wideToAnsi(ansiToWide(all)), all);
}

TEST(AnsiCodePage, LoneSurrogatesOutsideTheEscapeBlockBecomeQuestionMarks)
{
    EXPECT_EQ(wideToAnsi(units({'a', 0xD800, 'b'})), QByteArray("a?b"));
    // These units lie just outside the escape block 0xDC80 to 0xDCFF.
    EXPECT_EQ(wideToAnsi(units({0xDC7F, 0xDD00})), QByteArray("??"));
    EXPECT_EQ(wideToAnsi(units({0xD83D})), QByteArray("?"));
    EXPECT_EQ(wideToAnsi(units({0xDC80, 0xDCFF})), QByteArray("\x80\xFF"));
}

TEST(AnsiCodePage, BoundedConversionCutsAtAWholeCharacterAndLeavesRoomForTheTerminator)
{
    // 'a' 1 byte, e-acute 2, euro 3, emoji 4 (a surrogate pair), an escaped byte 1.
    const QString text = units({'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, 0xDCFF});
    const QByteArray whole = wideToAnsi(text);
    ASSERT_EQ(whole.size(), 11);
    // One byte is kept for the terminator. A buffer of 6 leaves 5: 'a' and e-acute take 3, and the
    // euro would need 6, so 3 are kept.
    const struct {
        int buffer;
        int kept;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 3}, {6, 3}, {7, 6}, {10, 6}, {11, 10}, {12, 11}, {260, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buffer);
        EXPECT_EQ(wideToAnsi(text, c.buffer), whole.left(c.kept));
    }
}

TEST(AnsiCodePage, BoundedConversionOfALongNameFitsTheBuffer)
{
    const QString name = QString(300, QChar(0x20AC));
    const QByteArray bytes = wideToAnsi(name, 260);
    // Of 260 bytes 259 are usable, and the one left over cannot hold another euro.
    EXPECT_EQ(bytes.size(), 258); // 86 whole characters of 3 bytes
    EXPECT_EQ(ansiToWide(bytes), QString(86, QChar(0x20AC)));
}
