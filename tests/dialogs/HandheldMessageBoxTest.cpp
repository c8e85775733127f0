/*
 * Shows message boxes with short, long and question texts and measures each one against a small
 * screen. The loop builds a box from each row of a table, waits until it is on screen so that its
 * layout is final, and then compares the sizes of the box, its text label and its buttons.
 */
#include "dialogs/HandheldMessageBox.h"
#include "resources/SharedFonts.h"
#include "views/PictureFile.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Every box fits the handheld's 240 x 320 screen in the handheld's Tahoma, its text shown
// whole and its buttons inside it, long file paths and names included.
TEST(HandheldMessageBox, FitsTheHandheldScreenWhateverItsText)
{
    // Must come before the first box is built, because the text heights measured below depend on
    // this font.
    createSharedFont(QStringLiteral("Tahoma"), 11, false);
    const QTemporaryDir pictures;
    const struct {
        const char* picture;
        QString text;
        HandheldMessageBox::Kind kind;
    } cases[] = {
        {"box-short.png", QStringLiteral("Please enter an integer between 1 and 10000."),
         HandheldMessageBox::Kind::Warning},
        {"box-passwords.png",
         QStringLiteral("The password key file /tmp/shell_tests-Ab3dEf/config/Tidewinder/"
                        "protection.key is damaged or cannot be read. These passwords could not "
                        "be protected and were not saved: \"NASA\", \"AOL\", \"Microsoft\", \"OAK "
                        "Archives\", \"Electronic Frontier Foundation\", \"Project Gutenberg\", "
                        "\"Ziff-Davis Net\"."),
         HandheldMessageBox::Kind::Warning},
        {"box-question.png",
         QStringLiteral("Are you sure to delete /home/someone/My Documents/"
                        "a rather long file name.tar.gz?"),
         HandheldMessageBox::Kind::Question},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        HandheldMessageBox box(nullptr, c.text, c.kind);
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
        // An empty box would meet both upper limits, so the width needs a lower limit as well.
        EXPECT_GT(box.width(), 0);
        EXPECT_LE(box.width(), 240);
        EXPECT_LE(box.height(), 320);
        // The label is recognised by its full text. This also proves that the text was passed on
        // unshortened; if no label matches, the assertion below stops the test before the pointer
        // is used.
        const QLabel* text = nullptr;
        for (const QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() == c.text)
                text = label;
        }
        ASSERT_NE(text, nullptr);
        // At the label's real width the wrapped text may need no more height than the label has,
        // or its last lines would be cut.
        EXPECT_LE(text->heightForWidth(text->width()), text->height());
        EXPECT_TRUE(box.rect().contains(text->geometry()));
        for (const QPushButton* button : box.findChildren<QPushButton*>())
            EXPECT_TRUE(box.rect().contains(button->geometry())) << button->text().toStdString();
        box.grab().save(pictureFile(pictures.path(), QString::fromLatin1(c.picture)));
    }
}

} // namespace
