/*
 * Checks the option dialogs by working their real controls, looked up by numeric id, and comparing
 * what reaches Settings or the dialog's own members. Command tests register a whenModal callback
 * before calling runGeneralOptions or runConnectionOptions, because the call returns only once the
 * dialog is closed; the callback edits and clicks, and the checks on Settings follow the call.
 * Other tests own the dialog and work on its members directly. FakeNmcli supplies connection names
 * and RecordedMessages collects message texts; both are set up before the dialog opens. The last
 * tests measure dialogs against the handheld's screen.
 */
#include "support/DialogTestSupport.h"
#include "support/FakeNmcli.h"

#include "dialogs/ConnectionOptionsDlg.h"
#include "dialogs/GeneralOptionsDlg.h"
#include "dialogs/HandheldMessageBox.h"
#include "dialogs/OptionCommands.h"
#include "dialogs/RenameDlg.h"
#include "dialogs/RomTransferDlg.h"
#include "framework/MessageBoxSeam.h"
#include "framework/Settings.h"
#include "resources/SharedFonts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <ostream>

namespace {

// Needed where a test looks at focus: hasFocus() is true only inside the active window. A failed
// ASSERT leaves just this helper, so the calling test still runs on.
void showActive(QDialog& dialog)
{
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// ---- General Options ----

TEST(GeneralOptionsCommand, OkCopiesTheFlagsAndTheMailBack)
{
    Settings s;
    s.Splash = 1;
    s.Soft = 0;
    // Any non-zero flag shows as a ticked box, and OK writes a ticked box back as 1, so this 7
    // comes back as 1 although nobody touches the box.
    s.ConfirmDelete = 7;
    s.Mail = QStringLiteral("me@example.org");
    s.CheckAlive = 0;

    whenModal<CHandheldDialog>([](CHandheldDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("General Options"));
        auto* splash = control<QCheckBox>(dlg, 1017);
        auto* soft = control<QCheckBox>(dlg, 1019);
        auto* confirm = control<QCheckBox>(dlg, 1011);
        auto* mail = control<QLineEdit>(dlg, 1013);
        EXPECT_TRUE(splash->isChecked());
        EXPECT_FALSE(soft->isChecked());
        EXPECT_TRUE(confirm->isChecked());
        EXPECT_EQ(mail->text(), QStringLiteral("me@example.org"));
        // A check box reacts only over its indicator and label, so the click lands 5 pixels from
        // the left edge rather than in the middle of a possibly much wider widget.
        QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(5, splash->height() / 2));
        QTest::mouseClick(soft, Qt::LeftButton, {}, QPoint(5, soft->height() / 2));
        mail->clear();
        click(dlg, CHandheldDialog::IDOK);
    });
    runGeneralOptions(nullptr, s);

    EXPECT_EQ(s.Splash, 0u);
    EXPECT_EQ(s.Soft, 1u);
    EXPECT_EQ(s.ConfirmDelete, 1u);
    EXPECT_EQ(s.Mail, QString());
    EXPECT_EQ(s.CheckAlive, 0u);
}

TEST(GeneralOptionsCommand, CancelChangesNothing)
{
    Settings s;
    // 7 is a value the dialog cannot produce itself: a ticked box would store 1 and the cleared
    // one 0, so finding 7 afterwards proves that nothing was written.
    s.ConfirmDelete = 7;
    const Settings before = s;
    whenModal<CHandheldDialog>([](CHandheldDialog& dlg) {
        control<QCheckBox>(dlg, 1011)->setChecked(false);
        control<QLineEdit>(dlg, 1013)->setText(QStringLiteral("other@example.org"));
        click(dlg, CHandheldDialog::IDCANCEL);
    });
    runGeneralOptions(nullptr, s);
    EXPECT_EQ(s.ConfirmDelete, 7u);
    EXPECT_EQ(s.Mail, before.Mail);
    EXPECT_EQ(s.Splash, before.Splash);
    EXPECT_EQ(s.Soft, before.Soft);
}

TEST(GeneralOptionsDlg, MailIsKeptReadableFromTheRegistryBuffer)
{
    CGeneralOptionsDlg dlg;
    dlg.show();
    auto* mail = control<QLineEdit>(dlg, 1013);
    mail->clear();
    // 200 characters are more than Settings::MaxTextLength allows. Typed as key events, they must
    // end up as exactly MaxTextLength characters in m_mail, with no stray character at the end.
    QTest::keyClicks(mail, QString(200, u'm'));
    dlg.accept();
    EXPECT_EQ(dlg.m_mail, QString(Settings::MaxTextLength, u'm'));
}

// ---- Connection Options: the port ----

struct PortCase {
    const char* text;
    bool accepted;
};

// GoogleTest finds PrintTo by the type of its argument, so it has to stay in the same namespace as
// PortCase; it makes a failing row show its text.
void PrintTo(const PortCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

class ConnectionPort : public ::testing::TestWithParam<PortCase> {};

TEST_P(ConnectionPort, OnlyWholeNumbersFromOneToTenThousandClose)
{
    const FakeNmcli nmcli;
    const RecordedMessages messages;
    CConnectionOptionsDlg dlg;
    // A valid starting value that differs from the refused inputs, so the refusal branch can show
    // that m_port was not overwritten.
    dlg.m_port = 21;
    showActive(dlg);
    auto* port = control<QLineEdit>(dlg, 1016);
    port->setText(QString::fromLatin1(GetParam().text));
    // Focus is moved off the port box first; otherwise the check that a refusal puts the focus
    // back there would pass without the dialog doing anything.
    control<QPushButton>(dlg, CHandheldDialog::IDOK)->setFocus();

    click(dlg, CHandheldDialog::IDOK);

    if (GetParam().accepted) {
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(messages.texts.isEmpty());
        // Blanks around the number are tolerated: " 8021 " is accepted and stored as 8021.
        EXPECT_EQ(dlg.m_port, port->text().trimmed().toInt());
    } else {
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Please enter an integer between 1 and 10000.")});
        EXPECT_TRUE(port->hasFocus());
        EXPECT_EQ(dlg.m_port, 21);
    }
}

// Both limits are tried from each side: 1 and 10000 pass, 0 and 10001 do not. 65536 would wrap to
// 0 in 16 bits, and "21a" and "2.5" would read as 21 and 2 if parsing stopped at the first
// character that is not a digit; the whole text has to be a number.
INSTANTIATE_TEST_SUITE_P(Table, ConnectionPort,
                         ::testing::Values(PortCase{"21", true}, PortCase{"1", true}, PortCase{"10000", true},
                                           PortCase{" 8021 ", true}, PortCase{"0", false}, PortCase{"10001", false},
                                           PortCase{"65536", false}, PortCase{"-21", false}, PortCase{"", false},
                                           PortCase{"21a", false}, PortCase{"2.5", false}));

TEST(ConnectionOptionsCommand, CorrectedPortAfterARefusalStoresAllValues)
{
    const FakeNmcli nmcli("Home\nOffice\n");
    const RecordedMessages messages;
    Settings s;
    s.CheckAlive = 1;
    s.OmitDrivel = 1;
    s.FTPPort = 21;
    s.Dial = QStringLiteral("Home");
    s.ResumeDownloads = 1;

    whenModal<CHandheldDialog>([](CHandheldDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Connection Options"));
        auto* port = control<QLineEdit>(dlg, 1016);
        EXPECT_EQ(port->text(), QStringLiteral("21"));
        control<QCheckBox>(dlg, 1014)->setChecked(false);
        control<QCheckBox>(dlg, 1015)->setChecked(false);
        // s leaves PassiveMode and UseExtensions at their defaults, so boxes 1017 and 1019 are
        // expected to start cleared; ticking them makes the stored 1s below the dialog's doing.
        EXPECT_FALSE(control<QCheckBox>(dlg, 1017)->isChecked());
        control<QCheckBox>(dlg, 1017)->setChecked(true);
        EXPECT_FALSE(control<QCheckBox>(dlg, 1019)->isChecked());
        control<QCheckBox>(dlg, 1019)->setChecked(true);
        EXPECT_TRUE(control<QCheckBox>(dlg, 1020)->isChecked());
        control<QCheckBox>(dlg, 1020)->setChecked(false);
        control<QComboBox>(dlg, 1018)->setCurrentIndex(2);
        control<QListWidget>(dlg, 1008)->setCurrentRow(1);
        // The first OK is refused because of the port alone. The dialog must stay open with the
        // other edits intact, so that the second OK, with 2121, stores all of them together.
        port->setText(QStringLiteral("0"));
        click(dlg, CHandheldDialog::IDOK);
        ASSERT_TRUE(dlg.isVisible());
        port->setText(QStringLiteral("2121"));
        click(dlg, CHandheldDialog::IDOK);
        EXPECT_FALSE(dlg.isVisible());
    });
    runConnectionOptions(nullptr, s);

    // One message for two clicks on OK: the refused 0 gives it, the accepted 2121 adds none.
    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(s.CheckAlive, 0u);
    EXPECT_EQ(s.OmitDrivel, 0u);
    EXPECT_EQ(s.PassiveMode, 1u);
    EXPECT_EQ(s.UseExtensions, 1u);
    EXPECT_EQ(s.ResumeDownloads, 0u);
    EXPECT_EQ(s.TLSMode, Settings::TlsRequired);
    EXPECT_EQ(s.FTPPort, 2121);
    EXPECT_EQ(s.Dial, QStringLiteral("Office"));
}

TEST(ConnectionOptionsCommand, CancelAfterARefusedOkChangesNothing)
{
    const FakeNmcli nmcli("Home\nOffice\n");
    const RecordedMessages messages;
    Settings s;
    s.CheckAlive = 1;
    s.OmitDrivel = 0;
    s.FTPPort = 2100;
    s.Dial = QStringLiteral("Home");

    whenModal<CHandheldDialog>([](CHandheldDialog& dlg) {
        control<QCheckBox>(dlg, 1014)->setChecked(false);
        control<QCheckBox>(dlg, 1015)->setChecked(true);
        control<QCheckBox>(dlg, 1019)->setChecked(true);
        control<QCheckBox>(dlg, 1020)->setChecked(true);
        control<QComboBox>(dlg, 1018)->setCurrentIndex(1);
        control<QListWidget>(dlg, 1008)->setCurrentRow(1);
        control<QLineEdit>(dlg, 1016)->setText(QStringLiteral("10001"));
        // The refused OK comes before Cancel on purpose: if it had already passed on the values it
        // read before turning down the port, they would show up in s afterwards.
        click(dlg, CHandheldDialog::IDOK);
        ASSERT_TRUE(dlg.isVisible());
        click(dlg, CHandheldDialog::IDCANCEL);
    });
    runConnectionOptions(nullptr, s);

    EXPECT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(s.CheckAlive, 1u);
    EXPECT_EQ(s.OmitDrivel, 0u);
    // TLSMode, UseExtensions and ResumeDownloads are not set in s above, so these three checks
    // also rest on their defaults being TlsNone, 0 and 0.
    EXPECT_EQ(s.TLSMode, Settings::TlsNone);
    EXPECT_EQ(s.UseExtensions, 0u);
    EXPECT_EQ(s.ResumeDownloads, 0u);
    EXPECT_EQ(s.FTPPort, 2100);
    EXPECT_EQ(s.Dial, QStringLiteral("Home"));
}

// ---- Connection Options: encryption ----

// The stored TLSMode as the dialog shows it, and what OK stores when the user picks
// `picked` (-1: nothing).
struct TlsCase {
    std::uint32_t stored;
    QString shown;
    int picked;
    std::uint32_t result;
};

void PrintTo(const TlsCase& c, std::ostream* out)
{
    *out << c.stored << " picked " << c.picked;
}

class ConnectionEncryption : public ::testing::TestWithParam<TlsCase> {};

TEST_P(ConnectionEncryption, OkStoresTheChoiceAndKeepsAValueItDoesNotKnow)
{
    const FakeNmcli nmcli;
    // FTPPort stays at its default, which has to lie within 1 to 10000, or OK would refuse to
    // close the dialog.
    Settings s;
    s.TLSMode = GetParam().stored;
    whenModal<CHandheldDialog>([](CHandheldDialog& dlg) {
        auto* mode = control<QComboBox>(dlg, 1018);
        ASSERT_EQ(mode->count(), 4);
        // For a stored value outside the four entries the list shows no entry at all, so its
        // current text is empty.
        EXPECT_EQ(mode->currentText(), GetParam().shown);
        // With -1 the list is left alone, which is how a row tests that OK gives back the stored
        // value, known or not.
        if (GetParam().picked >= 0)
            mode->setCurrentIndex(GetParam().picked);
        click(dlg, CHandheldDialog::IDOK);
    });
    runConnectionOptions(nullptr, s);
    EXPECT_EQ(s.TLSMode, GetParam().result);
}

// List positions 0 to 3 are the stored values themselves. 4 and 0xFFFFFFFF have no entry, show
// nothing and survive OK unchanged; 0xFFFFFFFF is the delicate one, as it turns into -1, Qt's
// index for no selection, when read as an int. An unknown 7 gives way once the user picks entry 1,
// and 1 is stored.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionEncryption,
    ::testing::Values(TlsCase{0, QStringLiteral("None"), -1, 0}, TlsCase{1, QStringLiteral("When offered"), -1, 1},
                      TlsCase{2, QStringLiteral("Required"), -1, 2}, TlsCase{2, QStringLiteral("Required"), 0, 0},
                      TlsCase{3, QStringLiteral("Implicit"), -1, 3}, TlsCase{1, QStringLiteral("When offered"), 3, 3},
                      TlsCase{4, QString(), -1, 4}, TlsCase{0xFFFFFFFF, QString(), -1, 0xFFFFFFFF},
                      TlsCase{7, QString(), 1, 1}));

// ---- Connection Options: the connection list ----

struct DialCase {
    const char* what;
    QStringList entries;
    QString dial;
    QString selected;
};

void PrintTo(const DialCase& c, std::ostream* out)
{
    *out << c.what;
}

// One run per DialCase: the entries offered, the name stored before, and the name expected to be
// selected on opening and stored by OK.
class ConnectionList : public ::testing::TestWithParam<DialCase> {};

TEST_P(ConnectionList, OpeningSelectsTheStoredConnectionAndOkStoresTheSelection)
{
    const DialCase& c = GetParam();
    const FakeNmcli nmcli(c.entries.join(u'\n').toUtf8());
    CConnectionOptionsDlg dlg;
    // The port must be valid even though this test is about the list, because OK refuses to close
    // on a bad one.
    dlg.m_port = 21;
    dlg.m_connection = c.dial;
    dlg.show();

    // The rows are read right after show() without waiting, so a prompt answer has to be in the
    // list by then; the slow answer has its own test further down.
    auto* list = control<QListWidget>(dlg, 1008);
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown << list->item(row)->text();
    QStringList expectedShown = c.entries;
    // Names longer than Settings::MaxTextLength could not be stored whole, so the dialog leaves
    // them out; the 130 x's in the last row of the table are such a name.
    expectedShown.removeIf([](const QString& e) { return e.size() > Settings::MaxTextLength; });
    EXPECT_EQ(shown, expectedShown);

    click(dlg, CHandheldDialog::IDOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_connection, c.selected);
}

const QString Home = QStringLiteral("Home");
const QString Office = QStringLiteral("Office");
const QString HomeOffice = QStringLiteral("Home Office");

// The search goes in three stages: the whole name ignoring case, then an entry that begins with
// the stored name, then the first entry. The second stage looks at row 0 last: with "Home 2",
// "Office", "Home 1" and a stored "Home", row 1 does not match and row 2 does, so "Home 1" wins
// over "Home 2". Tests are named by index because the descriptions contain characters that test
// names may not have.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectionList,
    ::testing::Values(
        DialCase{"first entry, no later entry shares its beginning", {Home, Office}, Home, Home},
        DialCase{
            "first entry, a later entry begins with it: the exact name wins", {Home, Office, HomeOffice}, Home, Home},
        DialCase{"exact name ignoring case", {Office, HomeOffice, Home}, QStringLiteral("HOME"), Home},
        DialCase{"beginning ignoring case", {Home, Office}, QStringLiteral("off"), Office},
        DialCase{"beginning: rows after 0 first",
                 {QStringLiteral("Home 2"), Office, QStringLiteral("Home 1")},
                 Home,
                 QStringLiteral("Home 1")},
        DialCase{"beginning: row 0 last", {QStringLiteral("Home 2"), Office}, Home, QStringLiteral("Home 2")},
        DialCase{"no match selects the first entry", {Home, Office}, QStringLiteral("Mobile"), Home},
        DialCase{"nothing stored selects the first entry", {Home, Office}, QString(), Home},
        DialCase{"no entries stores an empty name", {}, Home, QString()},
        DialCase{"a name too long to store is not offered", {QString(130, u'x'), Office}, QString(), Office}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ConnectionOptionsDlg, OkWithNothingSelectedStoresAnEmptyName)
{
    const FakeNmcli nmcli("Home\nOffice\n");
    CConnectionOptionsDlg dlg;
    dlg.m_port = 21;
    dlg.m_connection = Home;
    dlg.show();
    // clearSelection() leaves the list's current item in place, so the dialog has to go by the
    // selection; going by the current item would store "Home" again.
    control<QListWidget>(dlg, 1008)->clearSelection();
    click(dlg, CHandheldDialog::IDOK);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_connection, QString());
}

TEST(ConnectionOptionsDlg, OpensWithoutWaitingForASlowConnectionList)
{
    const FakeNmcli nmcli("Home\nOffice\n", true, 2);
    CConnectionOptionsDlg early;
    CConnectionOptionsDlg patient;
    // Both dialogs are opened before the answer can arrive: one is closed while its list is still
    // empty, the other is kept until the list fills.
    for (CConnectionOptionsDlg* dlg : {&early, &patient}) {
        dlg->m_port = 21;
        dlg->m_connection = Office;
        dlg->show();
        EXPECT_EQ(control<QListWidget>(*dlg, 1008)->count(), 0); // no answer yet
    }

    // OK before the answer keeps the stored connection.
    click(early, CHandheldDialog::IDOK);
    EXPECT_EQ(early.result(), QDialog::Accepted);
    // An empty list alone must not clear the name: a list that was answered with no entries stores
    // an empty name, but one still waiting for its answer keeps "Office".
    EXPECT_EQ(early.m_connection, Office);

    // The answer fills the list when it comes and selects the stored connection.
    auto* list = control<QListWidget>(patient, 1008);
    // The minute is only an upper limit; the wait ends as soon as both rows are there.
    EXPECT_TRUE(QTest::qWaitFor([list] { return list->count() == 2; }, 60000));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), Office);
    click(patient, CHandheldDialog::IDOK);
    EXPECT_EQ(patient.m_connection, Office);
}

// The box that refuses a port, as the person sees it, fits the handheld's screen too.
TEST(OptionDialogs, PortMessageBoxFitsTheHandheldScreen)
{
    createSharedFont(QStringLiteral("Tahoma"), 11, false);
    const FakeNmcli nmcli;
    CConnectionOptionsDlg dlg;
    dlg.m_port = 21;
    showActive(dlg);
    control<QLineEdit>(dlg, 1016)->setText(QStringLiteral("0"));
    // The program's own box, as the running client shows it.
    const MessageBoxShower previous = setMessageBoxShower([](QWidget* parent, const QString& text) {
        HandheldMessageBox box(parent, text);
        box.exec();
    });
    // Filled in by the callback below and kept out here because the box itself is gone by the time
    // click() returns.
    QSize size;
    QStringList shown;
    // Registered before the click on OK, since the box's exec() runs inside that click and does
    // not return until the box is closed.
    whenModal<QDialog>([&](QDialog& box) {
        size = box.size();
        for (const QLabel* label : box.findChildren<QLabel*>()) {
            // Shown whole: the label is as tall as its text needs at its width.
            if (!label->text().isEmpty() && label->heightForWidth(label->width()) <= label->height())
                shown << label->text();
        }
    });
    click(dlg, CHandheldDialog::IDOK);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Please enter an integer between 1 and 10000.")});
    // A QSize that was never assigned is -1 by -1 and would pass both upper limits, so this check
    // proves that the box really appeared and was measured.
    EXPECT_GT(size.width(), 0);
    EXPECT_LE(size.width(), 240);
    EXPECT_LE(size.height(), 320);
    // The shower is shared by the whole program, so the previous one is put back for the tests
    // that follow.
    setMessageBoxShower(previous);
}

// Each dialog at its natural size fits the handheld's 240 x 320 screen, measured in the
// handheld's Tahoma, which start-up makes available.
TEST(OptionDialogs, FitTheHandheldScreen)
{
    createSharedFont(QStringLiteral("Tahoma"), 11, false);
    // The overlong profile name, like the long path given to the rename dialog, tests that long
    // contents do not push a dialog beyond the screen's width.
    const FakeNmcli nmcli("Home\nOffice\nHome Office\nA profile with a name far too long for the screen\n");
    CGeneralOptionsDlg general;
    general.m_mail = QStringLiteral("guest@tidewinder.example.org");
    CConnectionOptionsDlg connection;
    CRomTransferDlg rom;
    CRenameDlg rename;
    rename.m_oldName = rename.m_newName = QStringLiteral("/pub/incoming/a rather long file name.tar.gz");
    // The list type is spelled out because the four pointers have different types, from which no
    // common element type can be deduced.
    for (CHandheldDialog* dialog : std::initializer_list<CHandheldDialog*>{&general, &connection, &rom, &rename}) {
        dialog->show();
        // Takes the larger value in each direction: a hint of 200 x 150 with a minimum of 220 x
        // 140 counts as 220 x 150.
        const QSize size = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
        EXPECT_LE(size.width(), 240) << dialog->windowTitle().toStdString();
        EXPECT_LE(size.height(), 320) << dialog->windowTitle().toStdString();
    }
}

} // namespace
