/*
 * Drives the host dialogs with simulated clicks and key presses, then checks the shown controls
 * and the records left behind. Controls are found by numeric id, which the dialogs use as object
 * name, and id 1 is the button that accepts. Host Properties runs modally inside the click that
 * opens it, so a test queues its steps with onProperties before that click. The Hosts dialog works
 * on its own copies of the profiles and changes the caller's list on OK, which is why tests
 * compare object addresses as well as field values.
 */
#include "FakeNmcli.h"
#include "HostsTestSupport.h"

#include "hosts/ConnectDlg.h"
#include "hosts/HostPropertiesDlg.h"
#include "hosts/HostsDlg.h"
#include "resources/StringTable.h"
#include "support/TempDevice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kMail = QStringLiteral("me@example.org");

// The object name is the id in decimal, so id 1 is looked up as "1". A missing control is reported
// with EXPECT_NE because ASSERT_NE cannot be used in a function that returns a value.
template <typename T>
T* control(const QWidget& dialog, int id)
{
    T* found = dialog.findChild<T*>(QString::number(id));
    EXPECT_NE(found, nullptr) << "control " << id;
    return found;
}

void click(const QWidget& dialog, int id)
{
    QTest::mouseClick(control<QPushButton>(dialog, id), Qt::LeftButton);
}

// Runs `act` on the Host Properties dialog that the next action opens modally, then lets that
// dialog finish: `accept` presses its OK button, otherwise it is closed as cancelled.
void onProperties(std::function<void(CHostPropertiesDlg&)> act, bool accept)
{
    // A zero timer fires once an event loop runs, and here that is the loop of the modal dialog,
    // so it has to be queued before the click that opens the dialog. Both arguments are captured
    // by value because onProperties has returned by then.
    QTimer::singleShot(0, [act, accept] {
        auto* properties = qobject_cast<CHostPropertiesDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(properties, nullptr);
        act(*properties);
        if (accept)
            click(*properties, 1);
        else
            properties->close();
    });
}

QStringList shownNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// A record holds address, friendly name, user name, password and initial folder, in that order.
// The second one has no folder, so an empty field is covered too.
QList<QStringList> sampleRecords()
{
    return {{"one.example", "One", "u1", "p1", "/1/"},
            {"two.example", "Two", "u2", "p2", ""},
            {"three.example", "Three", "u3", "p3", "/3/"}};
}

class HostDialogsTest : public ::testing::Test {
protected:
    TempDevice m_device;
};

TEST_F(HostDialogsTest, HostsListsCopiesAndOkReplacesTheListInOrder)
{
    HostList list = makeList(sampleRecords());
    // Kept for its address alone: it is compared after OK but not dereferenced, since OK puts
    // other objects in the list.
    const CHostProfile* original = list[0].get();
    CHostsDlg dialog(list, kMail);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Hosts");
    auto* names = control<QListWidget>(dialog, CHostsDlg::IDC_FRIENDLY_NAMES);
    EXPECT_EQ(shownNames(names), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(names->currentRow(), 0);

    // Add opens Host Properties with preset values rather than blank fields; the address preset
    // comes from string 203. Only the friendly name is changed here, so the other presets must
    // turn up unchanged in the new record.
    onProperties([](CHostPropertiesDlg& properties) {
        EXPECT_EQ(properties.windowTitle(), "Host Properties");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->text(), "Hostname");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_ADDRESS)->text(), loadString(203));
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_USER_NAME)->text(), "user");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_PASSWORD)->text(), "mint");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_INITIAL_FOLDER)->text(), "");
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->setText("Four");
    }, true);
    click(dialog, CHostsDlg::IDC_ADD);
    EXPECT_EQ(shownNames(names), (QStringList{"One", "Two", "Three", "Four"}));
    // Adding appends the name but does not move the selection to it.
    EXPECT_EQ(names->currentRow(), 0);
    // The dialog shows four names while the caller's list still has three, because nothing is
    // written back before OK.
    EXPECT_EQ(list.size(), 3u);

    click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    QList<QStringList> expected = sampleRecords();
    expected << QStringList{loadString(203), "Four", "user", "mint", ""};
    EXPECT_EQ(fieldsOf(list), expected);
    // Even a profile nobody edited is a new object after OK, so pointers taken from the list
    // earlier must not be used any more.
    EXPECT_NE(list[0].get(), original);
}

TEST_F(HostDialogsTest, AddThenCancelLeavesTheListAsItWas)
{
    HostList list = makeList(sampleRecords());
    const CHostProfile* first = list[0].get();
    CHostsDlg dialog(list, kMail);
    dialog.show();
    onProperties([](CHostPropertiesDlg&) {}, true);
    click(dialog, CHostsDlg::IDC_ADD);
    // Proves that the profile really was added in the dialog, so the unchanged list below is due
    // to the cancel.
    ASSERT_EQ(control<QListWidget>(dialog, CHostsDlg::IDC_FRIENDLY_NAMES)->count(), 4);
    dialog.close();

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(fieldsOf(list), sampleRecords());
    // Cancelling keeps the very same objects, not just equal values, so pointers into the list
    // stay valid.
    EXPECT_EQ(list[0].get(), first);
}

TEST_F(HostDialogsTest, CancelledPropertiesChangeNothing)
{
    HostList list = makeList(sampleRecords());
    CHostsDlg dialog(list, kMail);
    dialog.show();
    auto* names = control<QListWidget>(dialog, CHostsDlg::IDC_FRIENDLY_NAMES);
    const auto rename = [](CHostPropertiesDlg& properties) {
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->setText("Changed");
    };
    // The name is changed before the dialog is cancelled, once for Add and once for Edit, so a
    // change that slipped through would be visible.
    onProperties(rename, false);
    click(dialog, CHostsDlg::IDC_ADD);
    names->setCurrentRow(1);
    onProperties(rename, false);
    click(dialog, CHostsDlg::IDC_EDIT);
    // OK is pressed on purpose: it writes the dialog's copies back, so a leaked rename or an extra
    // profile would reach the list.
    click(dialog, 1);
    EXPECT_EQ(fieldsOf(list), sampleRecords());
}

TEST_F(HostDialogsTest, EditKeepsTheProfilesPlaceAndShowsTheNewName)
{
    HostList list = makeList(sampleRecords());
    CHostsDlg dialog(list, kMail);
    dialog.show();
    auto* names = control<QListWidget>(dialog, CHostsDlg::IDC_FRIENDLY_NAMES);
    names->setCurrentRow(1);
    onProperties([](CHostPropertiesDlg& properties) {
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->text(), "Two");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_ADDRESS)->text(), "two.example");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_USER_NAME)->text(), "u2");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_PASSWORD)->text(), "p2");
        EXPECT_EQ(control<QLineEdit>(properties, CHostPropertiesDlg::IDC_INITIAL_FOLDER)->text(), "");
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->setText("Second");
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_INITIAL_FOLDER)->setText("/pub/");
    }, true);
    click(dialog, CHostsDlg::IDC_EDIT);
    EXPECT_EQ(shownNames(names), (QStringList{"One", "Second", "Three"}));
    EXPECT_EQ(names->currentRow(), 1);
    click(dialog, 1);

    QList<QStringList> expected = sampleRecords();
    // Only name and folder were edited; address, user and password come through from the original
    // record at index 1.
    expected[1] = {"two.example", "Second", "u2", "p2", "/pub/"};
    EXPECT_EQ(fieldsOf(list), expected);

    // A Connect dialog built from the updated list has to offer the new name at the same index.
    CConnectDlg connect(list, {});
    EXPECT_EQ(control<QComboBox>(connect, CConnectDlg::IDC_HOSTS)->itemText(1), "Second");
}

TEST_F(HostDialogsTest, DeleteLeavesNoSelectionAndEditThenDoesNothing)
{
    HostList list = makeList(sampleRecords());
    CHostsDlg dialog(list, kMail);
    dialog.show();
    auto* names = control<QListWidget>(dialog, CHostsDlg::IDC_FRIENDLY_NAMES);
    names->setCurrentRow(1);
    click(dialog, CHostsDlg::IDC_DELETE);
    EXPECT_EQ(shownNames(names), (QStringList{"One", "Three"}));
    // The neighbour is not selected in place of the deleted row, so a second click on Delete
    // cannot remove another profile.
    EXPECT_TRUE(names->selectedItems().isEmpty());

    // No Host Properties may open now: an Edit or Delete without a selection does nothing.
    click(dialog, CHostsDlg::IDC_EDIT);
    click(dialog, CHostsDlg::IDC_DELETE);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shownNames(names), (QStringList{"One", "Three"}));

    // The row has to be selected again before each Delete, as the previous one cleared the
    // selection. Row 0 is "One" first and then "Three", which empties the list.
    names->setCurrentRow(0);
    click(dialog, CHostsDlg::IDC_DELETE);
    names->setCurrentRow(0);
    click(dialog, CHostsDlg::IDC_DELETE);
    EXPECT_EQ(names->count(), 0);
    click(dialog, 1);
    EXPECT_TRUE(list.empty());

    CConnectDlg connect(list, {});
    EXPECT_EQ(control<QComboBox>(connect, CConnectDlg::IDC_HOSTS)->count(), 0);
}

TEST_F(HostDialogsTest, AnonymousLoginFillsUserAndMailAndUncheckingKeepsThem)
{
    CHostProfile record("h.example", "H");
    record.UserName = "someone";
    record.Password = "secret";
    CHostPropertiesDlg properties(record, kMail);
    properties.show();
    auto* user = control<QLineEdit>(properties, CHostPropertiesDlg::IDC_USER_NAME);
    auto* password = control<QLineEdit>(properties, CHostPropertiesDlg::IDC_PASSWORD);
    auto* anonymous = control<QCheckBox>(properties, CHostPropertiesDlg::IDC_ANONYMOUS);
    EXPECT_EQ(anonymous->text(), "Anonymous login");
    EXPECT_FALSE(anonymous->isChecked());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Ticking the box overwrites both fields, replacing "someone" and "secret" with "anonymous"
    // and the mail address.
    QTest::mouseClick(anonymous, Qt::LeftButton);
    EXPECT_EQ(user->text(), "anonymous");
    EXPECT_EQ(password->text(), kMail);
    // A user name different from both earlier ones shows that unticking neither restores "someone"
    // nor fills in "anonymous" again.
    user->setText("guest");
    QTest::mouseClick(anonymous, Qt::LeftButton);
    EXPECT_FALSE(anonymous->isChecked());
    EXPECT_EQ(user->text(), "guest");
    EXPECT_EQ(password->text(), kMail);

    // An empty address does not stop OK; the profile is handed back with that field blank.
    control<QLineEdit>(properties, CHostPropertiesDlg::IDC_ADDRESS)->clear();
    click(properties, 1);
    EXPECT_EQ(properties.result(), QDialog::Accepted);
    EXPECT_EQ(fieldsOf(properties.profile()), (QStringList{"", "H", "guest", kMail, ""}));
}

TEST_F(HostDialogsTest, PropertiesShowTheirLabels)
{
    CHostPropertiesDlg properties(CHostProfile("a", "b"), kMail);
    QStringList labels;
    // Labels come in child order, so the comparison fixes their sequence as well as their wording.
    for (const QLabel* label : properties.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Friendly Name:", "Address:", "Username:", "Password:",
                                   "Initial Folder (qualified, use slashes):"}));
}

TEST_F(HostDialogsTest, ConnectListsTheHostsAndGoReturnsTheSelectedRecord)
{
    HostList list = makeList(sampleRecords());
    CConnectDlg dialog(list, {});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Connect");
    auto* hosts = control<QComboBox>(dialog, CConnectDlg::IDC_HOSTS);
    EXPECT_EQ(hosts->count(), 3);
    EXPECT_EQ(hosts->currentIndex(), 0);
    // No dial-up connection name was passed, so there is nothing to dial and the button is
    // disabled.
    EXPECT_FALSE(control<QPushButton>(dialog, CConnectDlg::IDC_DIAL_UP)->isEnabled());

    hosts->setCurrentIndex(2);
    // The box is editable, but typed text does not count: the result is the record at the selected
    // index, here 2.
    hosts->lineEdit()->setText("typed.example");
    click(dialog, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The result points into the caller's list and is not a copy, so it is valid only as long as
    // that record is.
    EXPECT_EQ(dialog.chosen(), list[2].get());
}

TEST_F(HostDialogsTest, GoWithAnEmptyListReturnsNoRecord)
{
    HostList list;
    CConnectDlg dialog(list, {});
    dialog.show();
    auto* go = control<QPushButton>(dialog, 1);
    EXPECT_EQ(go->text(), "Go!");
    EXPECT_FALSE(go->isEnabled());
    control<QComboBox>(dialog, CConnectDlg::IDC_HOSTS)->lineEdit()->setText("typed.example");
    // The disabled button is not the only way to accept, so the Return key and a direct accept()
    // are tried too. Both must leave the dialog open with no record chosen.
    QTest::keyClick(&dialog, Qt::Key_Return);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.chosen(), nullptr);
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(HostDialogsTest, DialUpBringsUpTheDialSettingsConnection)
{
    // Has to exist before the click, so that the dial-up command reaches it and its arguments can
    // be read back.
    FakeNmcli nmcli;
    HostList list = makeList(sampleRecords());
    CConnectDlg dialog(list, QStringLiteral("Office VPN"));
    dialog.show();
    auto* dialUp = control<QPushButton>(dialog, CConnectDlg::IDC_DIAL_UP);
    EXPECT_EQ(dialUp->text(), "Dial up...");
    ASSERT_TRUE(dialUp->isEnabled());
    QTest::mouseClick(dialUp, Qt::LeftButton);
    // The connection name travels as one argument despite its space, which makes four arguments
    // and not five.
    EXPECT_EQ(nmcli.arguments(4), (QStringList{"connection", "up", "id", "Office VPN"}));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(HostDialogsTest, DialogsFitTheHandheldScreen)
{
    HostList list = makeList(sampleRecords());
    CHostPropertiesDlg properties(CHostProfile("a", "b"), kMail);
    CHostsDlg hosts(list, kMail);
    CConnectDlg connect(list, QStringLiteral("Office"));
    for (QDialog* dialog : std::initializer_list<QDialog*>{&properties, &hosts, &connect}) {
        // Takes the larger value in each direction: a hint of 200x330 with a minimum of 250x300
        // gives 250x330, which would fail both limits.
        const QSize size = dialog->sizeHint().expandedTo(dialog->minimumSizeHint());
        EXPECT_LE(size.width(), 240) << dialog->windowTitle().toStdString();
        EXPECT_LE(size.height(), 320) << dialog->windowTitle().toStdString();
    }
}

} // namespace
