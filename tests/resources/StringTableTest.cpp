/*
 * Looks texts up by number and compares them character for character, so a changed space, line
 * break or spelling fails. Numbers without a text must give an empty string.
 */
#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

struct Expected {
    int id;
    // Ends with a null character, which is how fromUtf16 finds the length when given none.
    const char16_t* text;
};

// Texts whose exact form other parts depend on: keys and paths, texts composed with other
// text, the odd spellings, and the presets of the hosts dialogs.
TEST(StringTable, GivesEachTextExactlyAsTheProgramUsesIt)
{
    // The blanks at the end of 129, 145 and 148 count, as do the empty fields in 128, whose six
    // line breaks separate seven fields.
    const Expected cases[] = {
        {104, u"Windows sockets initialization failed."},
        {128, u"Tidewinder\n\nTidewinder\n\n\nTidewinder.Document\nTidewinder Document"},
        {129, u"Connecting to host "},
        {131, u"Initalizing upload. Stand by..."},
        {133, u"Welcome to Tidewinder V1.0!"},
        {138, u". Please wait..."},
        {140, u"Tap the \"Dish\"-Button to connect."},
        {145, u"Select: "},
        {148, u"Contained: "},
        {153, u"Operation aborted or error."},
        {163, u"Catching memory exception. Aborting."},
        {200, u"Zenda Development"},
        {201, u"Software\\Zenda Development\\Tidewinder"},
        {202, u"Hostname"},
        {203, u"ftp.example.com"},
        {204, u"user"},
        {205, u"mint"},
        {206, u"\\windows\\zendadevelopment\\tidewinder\\"},
        {300, u"Can't allocate memory."},
        {301, u"Invalid params or wrong format."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loadString(c.id), QString::fromUtf16(c.text)) << "id " << c.id;
}

TEST(StringTable, UnknownIdGivesEmptyText)
{
    // Covers a negative number, zero, and numbers next to existing ones, such as 103 before 104
    // and 302 after 301.
    for (int id : {-1, 0, 103, 146, 160, 207, 302, 57664})
        EXPECT_TRUE(loadString(id).isEmpty()) << "id " << id;
}

} // namespace
