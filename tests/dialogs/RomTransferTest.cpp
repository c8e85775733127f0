/*
 * Checks the ROM transfer dialog, in which a base address and a length are edited as hexadecimal
 * text. Boxes 1001 and 1002 hold the two texts; the preset lists 1007 and 1008 and the step
 * buttons rewrite them, and OK reads them back into numbers. Tests of runRomTransfer register
 * their whenModal callback first, because the call returns only after the dialog closes, and then
 * look at the two variables it was given. The other tests work on a dialog object directly.
 */
#include "support/DialogTestSupport.h"

#include "dialogs/OptionCommands.h"
#include "dialogs/RomTransferDlg.h"
#include "hosts/HexText.h"
#include "hosts/RomRange.h"

#include <QComboBox>
#include <QLineEdit>
#include <ostream>

namespace {

const QString InvalidParams = QStringLiteral("Invalid params or wrong format.");

QStringList items(QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Chooses the preset `text` the way a user does: typing its beginning into the closed list.
void choose(QComboBox* box, const QString& text)
{
    box->setFocus();
    // The list searches by the characters typed so far: "B" leads to B0000000, and "BF" moves on
    // to BF000000.
    QTest::keyClicks(box, text);
    ASSERT_EQ(box->currentText(), text);
}

TEST(RomTransferDlg, FirstUseShowsTheDefaultsWithBothListsOnTheirFirstPreset)
{
    const RomRange range;
    CRomTransferDlg dlg;
    dlg.m_base = formatHex(range.RomBase);
    dlg.m_length = formatHex(range.RomLength);
    dlg.show();

    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("ROM Transfer"));
    EXPECT_EQ(control<QLineEdit>(dlg, 1001)->text(), QStringLiteral("B0000000"));
    EXPECT_EQ(control<QLineEdit>(dlg, 1002)->text(), QStringLiteral("00100000"));
    auto* bases = control<QComboBox>(dlg, 1007);
    auto* lengths = control<QComboBox>(dlg, 1008);
    // The lists do not follow the range: they stand on their first preset while the boxes show the
    // defaults, so opening the dialog must not copy a preset into a box.
    EXPECT_EQ(bases->currentText(), QStringLiteral("00000000"));
    EXPECT_EQ(lengths->currentText(), QStringLiteral("00010000"));
    EXPECT_EQ(items(bases),
              QString("00000000 10000000 20000000 30000000 40000000 50000000 60000000 70000000 80000000 "
                      "90000000 A0000000 AA000000 AB000000 B0000000 BF000000 C0000000 D0000000 E0000000 F0000000")
                  .split(u' '));
    EXPECT_EQ(items(lengths), QString("00010000 00100000 00200000 00400000 00800000 00C00000").split(u' '));
}

TEST(RomTransferCommand, ChosenPresetsBecomeTheRange)
{
    std::uint32_t base = RomRange::DefaultBase;
    std::uint32_t length = RomRange::DefaultLength;
    whenModal<CHandheldDialog>([](CHandheldDialog& dlg) {
        choose(control<QComboBox>(dlg, 1007), QStringLiteral("BF000000"));
        choose(control<QComboBox>(dlg, 1008), QStringLiteral("00400000"));
        // Choosing a preset changes the box at once, before OK; the box is what OK reads.
        EXPECT_EQ(control<QLineEdit>(dlg, 1001)->text(), QStringLiteral("BF000000"));
        EXPECT_EQ(control<QLineEdit>(dlg, 1002)->text(), QStringLiteral("00400000"));
        click(dlg, CHandheldDialog::IDOK);
    });
    runRomTransfer(nullptr, base, length);
    EXPECT_EQ(base, 0xBF000000u);
    EXPECT_EQ(length, 0x00400000u);
}

TEST(RomTransferCommand, CancelKeepsTheRange)
{
    std::uint32_t base = 0x1000;
    std::uint32_t length = 0x2000;
    whenModal<CHandheldDialog>([](CHandheldDialog& dlg) {
        // 5 is a valid number, so only Cancel can be the reason that the base stays 0x1000.
        control<QLineEdit>(dlg, 1001)->setText(QStringLiteral("5"));
        click(dlg, CHandheldDialog::IDCANCEL);
    });
    runRomTransfer(nullptr, base, length);
    EXPECT_EQ(base, 0x1000u);
    EXPECT_EQ(length, 0x2000u);
}

struct StepCase {
    int button;
    int edit;
    const char* before;
    int presses;
    const char* after;
};

void PrintTo(const StepCase& c, std::ostream* out)
{
    *out << c.button << " x" << c.presses << " on \"" << c.before << '"';
}

// Each row puts a text into one box, presses one button a number of times and compares the text
// left in the box.
class RomStepButtons : public ::testing::TestWithParam<StepCase> {};

TEST_P(RomStepButtons, ChangeTheirBoxByOneDigitOrOneStep)
{
    const StepCase& c = GetParam();
    CRomTransferDlg dlg;
    dlg.show();
    auto* edit = control<QLineEdit>(dlg, c.edit);
    edit->setText(QString::fromLatin1(c.before));
    for (int i = 0; i < c.presses; ++i)
        click(dlg, c.button);
    EXPECT_EQ(edit->text(), QString::fromLatin1(c.after));
}

// 1005 drops the last digit and 1004 appends a 0, losing the first of eight: 000B0000 becomes
// 00B00000. Nine digits are read as their first eight, so 123456789 counts as 12345678 and gives
// 23456780. 1006 and 1009 subtract and add 0x10000 and wrap around at 32 bits: 00000000 goes down
// to FFFF0000, and FFFF0000 goes up to 00000000. A text without a number, "xyz" or empty, stays as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Table, RomStepButtons,
    ::testing::Values(StepCase{1005, 1001, "B0000000", 1, "0B000000"}, StepCase{1005, 1001, "B0000000", 8, "00000000"},
                      StepCase{1005, 1001, "FFFFFFFF", 8, "00000000"}, StepCase{1004, 1001, "B0000000", 1, "00000000"},
                      StepCase{1004, 1001, "000B0000", 1, "00B00000"}, StepCase{1004, 1001, "0x1234", 1, "00012340"},
                      StepCase{1004, 1001, "123456789", 1, "23456780"}, StepCase{1006, 1002, "00010000", 1, "00000000"},
                      StepCase{1006, 1002, "00000000", 1, "FFFF0000"}, StepCase{1009, 1002, "FFFF0000", 1, "00000000"},
                      StepCase{1009, 1002, " 00100000", 2, "00120000"}, StepCase{1009, 1002, "xyz", 1, "xyz"},
                      StepCase{1004, 1001, "", 1, ""}));

struct ReadCase {
    const char* base;
    const char* length;
    std::uint32_t expectedBase;
    std::uint32_t expectedLength;
    // How many times the invalid-params message is expected, 0 or 1.
    int messages;
};

void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << "base \"" << c.base << "\" length \"" << c.length << '"';
}

class RomTransferReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(RomTransferReading, ReadsHexOrShowsInvalidParams)
{
    const ReadCase& c = GetParam();
    const RecordedMessages messages;
    // The old values matter: a box that cannot be read leaves its variable at the value set here.
    std::uint32_t base = 0xB0000000;
    std::uint32_t length = 0x00100000;
    whenModal<CHandheldDialog>([&c](CHandheldDialog& dlg) {
        control<QLineEdit>(dlg, 1001)->setText(QString::fromLatin1(c.base));
        control<QLineEdit>(dlg, 1002)->setText(QString::fromLatin1(c.length));
        click(dlg, CHandheldDialog::IDOK);
    });
    runRomTransfer(nullptr, base, length);

    EXPECT_EQ(base, c.expectedBase);
    EXPECT_EQ(length, c.expectedLength);
    EXPECT_EQ(messages.texts, QStringList(c.messages, InvalidParams));
}

// Reading skips leading blanks and a 0x or 0X and stops at the first character that is not a hex
// digit, so "12zz" is 0x12 and "400000 bytes" is 0x400000. Only a text with no digit at the start
// is refused. The two numbers are not stored as a pair: with length "xyz" the message appears, yet
// the new base C0000000 is kept.
INSTANTIATE_TEST_SUITE_P(Table, RomTransferReading,
                         ::testing::Values(ReadCase{"0x1234", "00100000", 0x1234, 0x00100000, 0},
                                           ReadCase{" 1234", "0X10", 0x1234, 0x10, 0},
                                           ReadCase{"abCDef12", "0", 0xABCDEF12, 0, 0},
                                           ReadCase{"12zz", "400000 bytes", 0x12, 0x400000, 0},
                                           ReadCase{"xyz", "00100000", 0xB0000000, 0x00100000, 1},
                                           ReadCase{"", "00100000", 0xB0000000, 0x00100000, 1},
                                           ReadCase{"C0000000", "xyz", 0xC0000000, 0x00100000, 1},
                                           ReadCase{"C0000000", "", 0xC0000000, 0x00100000, 1}));

TEST(RomTransferDlg, TextsAreCutToTheirNineteenCharacters)
{
    CRomTransferDlg dlg;
    dlg.show();
    auto* base = control<QLineEdit>(dlg, 1001);
    base->clear();
    // Thirty typed digits exceed CRomTransferDlg::MaxTextLength, so m_base must come back with
    // exactly that many characters.
    QTest::keyClicks(base, QString(30, u'1'));
    dlg.accept();
    EXPECT_EQ(dlg.m_base, QString(CRomTransferDlg::MaxTextLength, u'1'));
}

} // namespace
