/*
 * Drives the Hosts, Host Properties and Connect dialogs on a list of three sample hosts and checks
 * what reaches that list. The Hosts dialog edits copies and puts them in the list on OK, while the
 * Connect dialog hands back a pointer to a record in the list itself. Tests that open a nested
 * dialog register its handler with whenModal before the click or call that opens it, since that
 * call blocks. Contents are compared as lists of five strings per host, and object identity by raw
 * pointer.
 */
#include "support/DialogTestSupport.h"
#include "support/FakeNmcli.h"
#include "support/HostsTestSupport.h"

#include "dialogs/ConnectDlg.h"
#include "dialogs/HostCommands.h"
#include "dialogs/HostPropertiesDlg.h"
#include "dialogs/HostsDlg.h"
#include "resources/StringTable.h"
#include "support/TempDevice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

const QString kMail = QStringLiteral("me@example.org");

// The five edit boxes of Host Properties, in the order of the record's fields.
QStringList shownFields(const CHostPropertiesDlg& properties)
{
    // The order of the ids matters: it matches the rows of sampleRecords(), so a dialog can be
    // compared with a record directly.
    QStringList fields;
    for (const int id :
         {CHostPropertiesDlg::IDC_ADDRESS, CHostPropertiesDlg::IDC_FRIENDLY_NAME, CHostPropertiesDlg::IDC_USER_NAME,
          CHostPropertiesDlg::IDC_PASSWORD, CHostPropertiesDlg::IDC_INITIAL_FOLDER})
        fields << control<QLineEdit>(properties, id)->text();
    return fields;
}

QStringList shownNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Address, friendly name, user, password and initial folder of each host. The values differ from
// row to row, so a mixed-up record or field shows; the second host has no initial folder.
QList<QStringList> sampleRecords()
{
    return {{"one.example", "One", "u1", "p1", "/1/"},
            {"two.example", "Two", "u2", "p2", ""},
            {"three.example", "Three", "u3", "p3", "/3/"}};
}

// Gives each test a fresh list and, after openHosts(), a Hosts dialog working on it. The dialog is
// declared after the list and so is destroyed before it, which matters because OK writes to that
// list.
class HostDialogsTest : public ::testing::Test {
protected:
    // A shown Hosts dialog on the sample list, with its list box.
    void openHosts()
    {
        m_hosts = std::make_unique<CHostsDlg>(m_list, kMail);
        m_hosts->show();
        m_names = control<QListWidget>(*m_hosts, CHostsDlg::IDC_FRIENDLY_NAMES);
    }

    TempDevice m_device;
    HostList m_list = makeList(sampleRecords());
    std::unique_ptr<CHostsDlg> m_hosts;
    // Owned by the dialog in m_hosts; null until openHosts() has run.
    QListWidget* m_names = nullptr;
};

TEST_F(HostDialogsTest, HostsListsCopiesAndOkReplacesTheListInOrder)
{
    // Kept to tell replacement from editing in place: after OK the first record has the same
    // contents but must be another object.
    const CHostProfile* original = m_list[0].get();
    openHosts();
    EXPECT_EQ(m_hosts->windowTitle(), "Hosts");
    EXPECT_EQ(shownNames(m_names), (QStringList{"One", "Two", "Three"}));
    EXPECT_EQ(m_names->currentRow(), 0);

    whenModal<CHostPropertiesDlg>([](CHostPropertiesDlg& properties) {
        EXPECT_EQ(properties.windowTitle(), "Host Properties");
        // A new host opens with preset values rather than blank fields; only the friendly name is
        // changed before OK, so the others must come through as they are.
        EXPECT_EQ(shownFields(properties), (QStringList{loadString(203), "Hostname", "user", "mint", ""}));
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->setText("Four");
        click(properties, CHandheldDialog::IDOK);
    });
    click(*m_hosts, CHostsDlg::IDC_ADD);
    EXPECT_EQ(shownNames(m_names), (QStringList{"One", "Two", "Three", "Four"}));
    // The new host goes to the end, but the selection stays on the first one.
    EXPECT_EQ(m_names->currentRow(), 0);
    // The dialog shows four names while the list still has three records, because nothing is
    // written back before OK.
    EXPECT_EQ(m_list.size(), 3u);

    click(*m_hosts, CHostsDlg::IDOK);
    EXPECT_EQ(m_hosts->result(), QDialog::Accepted);
    QList<QStringList> expected = sampleRecords();
    expected << QStringList{loadString(203), "Four", "user", "mint", ""};
    EXPECT_EQ(fieldsOf(m_list), expected);
    EXPECT_NE(m_list[0].get(), original);
}

TEST_F(HostDialogsTest, AddThenCancelLeavesTheListAsItWas)
{
    const CHostProfile* first = m_list[0].get();
    openHosts();
    whenModal<CHostPropertiesDlg>([](CHostPropertiesDlg& properties) { click(properties, CHandheldDialog::IDOK); });
    click(*m_hosts, CHostsDlg::IDC_ADD);
    ASSERT_EQ(m_names->count(), 4);
    // Closing counts as Cancel, so the added fourth entry is dropped with the dialog's copies.
    m_hosts->close();

    EXPECT_EQ(m_hosts->result(), QDialog::Rejected);
    EXPECT_EQ(fieldsOf(m_list), sampleRecords());
    // The same pointer as before shows that the records were not even replaced by equal ones.
    EXPECT_EQ(m_list[0].get(), first);
}

TEST_F(HostDialogsTest, CancelledPropertiesChangeNothing)
{
    openHosts();
    // Changes the name without clicking OK, so neither the Add nor the Edit below may keep it,
    // even though the Hosts dialog itself ends with OK.
    const auto rename = [](CHostPropertiesDlg& properties) {
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->setText("Changed");
    };
    whenModal<CHostPropertiesDlg>(rename);
    click(*m_hosts, CHostsDlg::IDC_ADD);
    m_names->setCurrentRow(1);
    whenModal<CHostPropertiesDlg>(rename);
    click(*m_hosts, CHostsDlg::IDC_EDIT);
    click(*m_hosts, CHostsDlg::IDOK);
    EXPECT_EQ(fieldsOf(m_list), sampleRecords());
}

TEST_F(HostDialogsTest, EditKeepsTheProfilesPlaceAndShowsTheNewName)
{
    openHosts();
    m_names->setCurrentRow(1);
    whenModal<CHostPropertiesDlg>([](CHostPropertiesDlg& properties) {
        // The selected row decides which record is opened: row 1 is the host named "Two".
        EXPECT_EQ(shownFields(properties), sampleRecords()[1]);
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_FRIENDLY_NAME)->setText("Second");
        control<QLineEdit>(properties, CHostPropertiesDlg::IDC_INITIAL_FOLDER)->setText("/pub/");
        click(properties, CHandheldDialog::IDOK);
    });
    click(*m_hosts, CHostsDlg::IDC_EDIT);
    EXPECT_EQ(shownNames(m_names), (QStringList{"One", "Second", "Three"}));
    EXPECT_EQ(m_names->currentRow(), 1);
    click(*m_hosts, CHostsDlg::IDOK);

    QList<QStringList> expected = sampleRecords();
    expected[1] = {"two.example", "Second", "u2", "p2", "/pub/"};
    EXPECT_EQ(fieldsOf(m_list), expected);

    // A Connect dialog built from the list after OK must offer the new name at the same index.
    CConnectDlg connect(m_list, {});
    connect.show();
    EXPECT_EQ(control<QComboBox>(connect, CConnectDlg::IDC_HOSTS)->itemText(1), "Second");
}

TEST_F(HostDialogsTest, DeleteLeavesNoSelectionAndEditThenDoesNothing)
{
    openHosts();
    m_names->setCurrentRow(1);
    click(*m_hosts, CHostsDlg::IDC_DELETE);
    EXPECT_EQ(shownNames(m_names), (QStringList{"One", "Three"}));
    // The selection does not move on to a neighbour, so a second click on Delete cannot remove
    // another host by accident.
    EXPECT_TRUE(m_names->selectedItems().isEmpty());

    // No Host Properties may open now: an Edit or Delete without a selection does nothing.
    click(*m_hosts, CHostsDlg::IDC_EDIT);
    click(*m_hosts, CHostsDlg::IDC_DELETE);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(shownNames(m_names), (QStringList{"One", "Three"}));

    // Each Delete clears the selection, so row 0 is chosen again every time: first "One" goes,
    // then "Three".
    for (int i = 0; i < 2; ++i) {
        m_names->setCurrentRow(0);
        click(*m_hosts, CHostsDlg::IDC_DELETE);
    }
    EXPECT_EQ(m_names->count(), 0);
    click(*m_hosts, CHostsDlg::IDOK);
    EXPECT_TRUE(m_list.empty());

    // An emptied list must still open in the Connect dialog, with nothing to choose from.
    CConnectDlg connect(m_list, {});
    connect.show();
    EXPECT_EQ(control<QComboBox>(connect, CConnectDlg::IDC_HOSTS)->count(), 0);
}

TEST_F(HostDialogsTest, AnonymousLoginFillsUserAndMailAndUncheckingKeepsThem)
{
    // Starts with a named user, so that the overwriting of both fields by the check box can be
    // seen.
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

    QTest::mouseClick(anonymous, Qt::LeftButton);
    EXPECT_EQ(user->text(), "anonymous");
    EXPECT_EQ(password->text(), kMail);
    // Another name is typed while the box is checked. Unchecking must leave "guest" and the mail
    // address alone and not bring back "someone" or "secret".
    user->setText("guest");
    QTest::mouseClick(anonymous, Qt::LeftButton);
    EXPECT_FALSE(anonymous->isChecked());
    EXPECT_EQ(user->text(), "guest");
    EXPECT_EQ(password->text(), kMail);

    // An empty address does not stop OK; the record is returned with that field empty.
    control<QLineEdit>(properties, CHostPropertiesDlg::IDC_ADDRESS)->clear();
    click(properties, CHostPropertiesDlg::IDOK);
    EXPECT_EQ(properties.result(), QDialog::Accepted);
    EXPECT_EQ(fieldsOf(properties.profile()), (QStringList{"", "H", "guest", kMail, ""}));
}

TEST_F(HostDialogsTest, PasswordBoxTakesOnlyWhatTheHostsFileCanKeep)
{
    CHostPropertiesDlg properties(CHostProfile("a", "b"), kMail);
    properties.show();
    auto* password = control<QLineEdit>(properties, CHostPropertiesDlg::IDC_PASSWORD);
    // Of the 200 typed characters the first 149 stay and the other 51 are dropped, rather than the
    // whole input being refused.
    QTest::keyClicks(password, QString(200, u'k'));
    EXPECT_EQ(password->text(), QString(149, u'k'));
}

TEST_F(HostDialogsTest, PropertiesShowTheirLabels)
{
    CHostPropertiesDlg properties(CHostProfile("a", "b"), kMail);
    // The labels come in the order in which the dialog created them, with Friendly Name before
    // Address, unlike shownFields(). The whole list is compared, so an additional label would fail
    // too.
    QStringList labels;
    for (const QLabel* label : properties.findChildren<QLabel*>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Friendly Name:", "Address:", "Username:", "Password:",
                                   "Initial Folder (qualified, use slashes):"}));
}

TEST_F(HostDialogsTest, ConnectListsTheHostsAndGoReturnsTheSelectedRecord)
{
    CConnectDlg dialog(m_list, {});
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Connect");
    auto* hosts = control<QComboBox>(dialog, CConnectDlg::IDC_HOSTS);
    EXPECT_EQ(hosts->count(), 3);
    EXPECT_EQ(hosts->currentIndex(), 0);
    EXPECT_FALSE(control<QPushButton>(dialog, CConnectDlg::IDC_DIAL_UP)->isEnabled());

    // Index and typed text are made to disagree on purpose: the answer must follow the selected
    // index 2 and ignore "typed.example".
    hosts->setCurrentIndex(2);
    hosts->lineEdit()->setText("typed.example");
    click(dialog, CConnectDlg::IDOK);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The result is the list's own record and not a copy, so it is valid only as long as that
    // record stays in the list.
    EXPECT_EQ(dialog.chosen(), m_list[2].get());
}

TEST_F(HostDialogsTest, GoWithAnEmptyListReturnsNoRecord)
{
    HostList empty;
    CConnectDlg dialog(empty, {});
    dialog.show();
    auto* go = control<QPushButton>(dialog, 1);
    EXPECT_EQ(go->text(), "Go!");
    EXPECT_FALSE(go->isEnabled());
    control<QComboBox>(dialog, CConnectDlg::IDC_HOSTS)->lineEdit()->setText("typed.example");
    // Return and a direct accept() both go round the disabled button, and neither may close the
    // dialog while there is no record to return.
    QTest::keyClick(&dialog, Qt::Key_Return);
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.chosen(), nullptr);
    dialog.close();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(HostDialogsTest, DialUpBringsUpTheDialSettingsConnection)
{
    FakeNmcli nmcli;
    CConnectDlg dialog(m_list, QStringLiteral("Office VPN"));
    dialog.show();
    auto* dialUp = control<QPushButton>(dialog, CConnectDlg::IDC_DIAL_UP);
    EXPECT_EQ(dialUp->text(), "Dial up...");
    ASSERT_TRUE(dialUp->isEnabled());
    QTest::mouseClick(dialUp, Qt::LeftButton);
    // The connection name has a space in it and must arrive as one argument, the last of four.
    EXPECT_EQ(nmcli.arguments(4), (QStringList{"connection", "up", "id", "Office VPN"}));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(HostDialogsTest, ConnectCommandGetsTheChosenRecordOrNothing)
{
    // Registers the handler for the next Connect dialog, so it has to be called before each
    // runConnectDialog. Row 1 is selected in both cases; without Go the result must be null in
    // spite of that selection.
    const auto finishConnect = [](bool go) {
        whenModal<CConnectDlg>([go](CConnectDlg& dialog) {
            control<QComboBox>(dialog, CConnectDlg::IDC_HOSTS)->setCurrentIndex(1);
            if (go)
                click(dialog, CConnectDlg::IDOK);
        });
    };
    finishConnect(true);
    EXPECT_EQ(runConnectDialog(nullptr, m_list, {}), m_list[1].get());
    finishConnect(false);
    EXPECT_EQ(runConnectDialog(nullptr, m_list, {}), nullptr);
}

TEST_F(HostDialogsTest, DialogsFitTheHandheldScreen)
{
    CHostPropertiesDlg properties(CHostProfile("a", "b"), kMail);
    CHostsDlg hosts(m_list, kMail);
    CConnectDlg connect(m_list, QStringLiteral("Office"));
    // The three dialogs have different types, so the list's element type is spelled out to let one
    // loop take them all.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&properties, &hosts, &connect}) {
        dialog->show();
        // The minimum size hint is tested beside the actual size, as it tells how far the layout
        // could be forced to grow.
        for (const QSize size : {dialog->size(), dialog->minimumSizeHint()}) {
            EXPECT_LE(size.width(), 240) << dialog->windowTitle().toStdString();
            EXPECT_LE(size.height(), 320) << dialog->windowTitle().toStdString();
        }
    }
}

} // namespace
