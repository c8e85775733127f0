/*
 * Drives the installer dialog through its two presses, its failures and its About box, and checks
 * captions, results, launches and files on the device. The usual order is to write gangway.ini,
 * build the dialog from context(), call OnInitDialog(), and press a button only if that returned
 * true. Messages and process starts come back through the context's callbacks into m_messages and
 * m_launches, so nothing is shown or started for them. Tests of later steps begin with
 * proceeded(), which has already done the first press.
 */
#include "GangwayDlg.h"
#include "AboutDlg.h"
#include "GangwayFixture.h"
#include "StringTable.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <memory>

using gangway::CGangwayDlg;

namespace {

const QByteArray kIni = "[Zenda]\nAppNameLong=Tidewinder FTP Client\nAppNameW=T_i_d_e_w_i_n_d_e_r_\n";
const QString kShortcut = QStringLiteral("device/Windows/Start Menu/Programs/Zenda Development/Tidewinder.lnk");

class GangwayDlgTest : public GangwayFixture {
protected:
    // Buttons are found by object name, which is the decimal id: 1 is Proceed and later Finish, 2
    // cancels. An id with no button gives null, which the callers dereference unchecked.
    QPushButton* button(CGangwayDlg& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

    // A dialog on the standard INI file whose first "Proceed" has run.
    std::unique_ptr<CGangwayDlg> proceeded()
    {
        // The INI file must exist before OnInitDialog() and the registration before OnProceed(),
        // because a lack of either ends the dialog with a message instead of reaching "Finish".
        writeIni(kIni);
        registerAppManager("/opt/CEAppMgr");
        auto dialog = std::make_unique<CGangwayDlg>(context());
        EXPECT_TRUE(dialog->OnInitDialog());
        dialog->OnProceed();
        EXPECT_EQ(button(*dialog, 1)->text(), "Finish");
        return dialog;
    }

    // Closes the modal dialog in front and returns its caption.
    static QString closeModal()
    {
        // With no modal dialog open this returns an empty caption, so the caller's comparison
        // fails instead of crashing here.
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!modal)
            return {};
        // Accepting ends the dialog's own event loop, which lets the blocked call that opened it
        // return to the test.
        modal->accept();
        return modal->windowTitle();
    }
};

TEST(StringTable, HoldsTheInstallersTexts)
{
    using gangway::loadString;
    EXPECT_EQ(loadString(101), "&About Gangway...");
    EXPECT_EQ(loadString(102), "Can't connect to Mobile Services!");
    EXPECT_EQ(loadString(103), "Can't connect to a Windows CE Device! Make sure that your device "
                               "is connected to the PC and switched on.");
    EXPECT_EQ(loadString(104), "Can't open GANGWAY.INI file! Setup terminating.");
    EXPECT_EQ(loadString(105), "Can't find Application Manager! Setup terminating.");
    EXPECT_TRUE(loadString(106).endsWith("https://www.example.com/tidewinder"));
}

TEST_F(GangwayDlgTest, DeviceCheckOutcomes)
{
    // A valid INI file is in place for every case, so a refusal comes from the device check and
    // not from error 104.
    writeIni(kIni);
    writeFile(path(QStringLiteral("a-file")), "x");
    struct Case {
        QStringList arguments;
        QProcessEnvironment environment;
        QList<int> messages;
        bool opens;
    };
    const QStringList plain{QStringLiteral("gangway")};
    QProcessEnvironment deviceIsFile;
    deviceIsFile.insert(QStringLiteral("TIDEWINDER_DEVICE"), path(QStringLiteral("a-file")));
    // With neither argument nor variable the dialog is rejected silently. A variable that names a
    // file gives IDS_NO_MOBILE_SERVICES, an absent --device folder gives IDS_NO_DEVICE, and an
    // existing folder opens.
    const QList<Case> cases{
        {plain, QProcessEnvironment(), {}, false},
        {plain, deviceIsFile, {gangway::IDS_NO_MOBILE_SERVICES}, false},
        {{QStringLiteral("gangway"), QStringLiteral("--device"), path(QStringLiteral("absent"))},
         m_environment,
         {gangway::IDS_NO_DEVICE},
         false},
        {{QStringLiteral("gangway"), QStringLiteral("--device"), devicePath()}, m_environment, {}, true},
    };
    for (const Case& c : cases) {
        // The list belongs to the fixture and would otherwise carry one case's messages into the
        // next.
        m_messages.clear();
        gangway::GangwayContext ctx = context();
        ctx.arguments = c.arguments;
        ctx.environment = c.environment;
        CGangwayDlg dialog(ctx);
        EXPECT_EQ(dialog.OnInitDialog(), c.opens) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(m_messages, c.messages) << c.arguments.join(' ').toStdString();
        if (!c.opens) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
    }
}

TEST_F(GangwayDlgTest, OpeningShowsTheProductName)
{
    writeIni(kIni);
    CGangwayDlg dialog(context());
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("1000"))->text(), "Tidewinder FTP Client");
    EXPECT_EQ(button(dialog, 1)->text(), "Proceed");
    EXPECT_TRUE(button(dialog, 1)->isDefault());
    EXPECT_FALSE(dialog.windowIcon().isNull());
}

TEST_F(GangwayDlgTest, MissingIniOrEmptyProductNameEndsWith104)
{
    // An empty array stands for no file at all. The other two have a file, but one with an empty
    // AppNameLong and one with the name in a foreign section; the three must look the same to the
    // user.
    for (const QByteArray& ini : {QByteArray(), QByteArray("[Zenda]\nAppNameLong=\nAppNameW=x_\n"),
                                  QByteArray("[Other]\nAppNameLong=Tidewinder\n")}) {
        // The relative name resolves to the work folder, which SetUp() made the current directory.
        QFile::remove(QStringLiteral("gangway.ini"));
        if (!ini.isEmpty())
            writeIni(ini);
        m_messages.clear();
        CGangwayDlg dialog(context());
        EXPECT_FALSE(dialog.OnInitDialog());
        EXPECT_EQ(m_messages, QList<int>{gangway::IDS_NO_INI_FILE});
    }
}

TEST_F(GangwayDlgTest, IniIsLookedForInTheCurrentDirectory)
{
    writeIni(kIni);
    // The INI file stays in the work folder while the current directory moves to a sibling, so
    // finding it would mean that the dialog looks somewhere other than the current directory.
    // TearDown() restores the directory.
    QDir(path(QString())).mkdir(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("elsewhere"))));
    CGangwayDlg dialog(context());
    EXPECT_FALSE(dialog.OnInitDialog());
    EXPECT_EQ(m_messages, QList<int>{gangway::IDS_NO_INI_FILE});
}

TEST_F(GangwayDlgTest, UnregisteredAppManagerEndsWith105AndDoesNothingElse)
{
    writeIni(kIni);
    CGangwayDlg dialog(context());
    ASSERT_TRUE(dialog.OnInitDialog());
    button(dialog, 1)->click();
    EXPECT_EQ(m_messages, QList<int>{gangway::IDS_NO_APP_MANAGER});
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(m_launches.isEmpty());
    // An untouched device folder proves that the missing registration is noticed before anything
    // is created there.
    EXPECT_TRUE(QDir(devicePath()).isEmpty()) << "no folder, no shortcut";
}

TEST_F(GangwayDlgTest, ProceedStartsTheAppManagerAndCreatesTheShortcut)
{
    writeIni(kIni);
    // The space in the folder name checks that the registered path stays one program and is not
    // split into program and arguments.
    registerAppManager("/opt/app manager/CEAppMgr");
    CGangwayDlg dialog(context());
    ASSERT_TRUE(dialog.OnInitDialog());
    button(dialog, 1)->click();

    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(button(dialog, 1)->text(), "Finish");
    ASSERT_EQ(m_launches.size(), 1);
    EXPECT_EQ(m_launches[0].program, "/opt/app manager/CEAppMgr");
    EXPECT_EQ(m_launches[0].arguments, QStringList{QDir(workPath()).filePath("gangway.ini")});
    // m_environment lacks this variable here, so the value must have been derived from the
    // --device argument.
    EXPECT_EQ(m_launches[0].environment.value(QStringLiteral("TIDEWINDER_DEVICE")), devicePath());
    // The number before # is the length of the target path: 8 for \Windows, 17 for
    // \ZendaDevelopment, 11 for \Tidewinder and 15 for \Tidewinder.exe make 51. A changed path
    // needs a new count.
    EXPECT_EQ(readFile(path(kShortcut)), "51#\\Windows\\ZendaDevelopment\\Tidewinder\\Tidewinder.exe");
}

TEST_F(GangwayDlgTest, WithoutDeviceArgumentTheAppManagerInheritsTheEnvironment)
{
    writeIni(kIni);
    registerAppManager("/opt/CEAppMgr");
    m_environment.insert(QStringLiteral("TIDEWINDER_DEVICE"), devicePath());
    gangway::GangwayContext ctx = context();
    ctx.arguments = QStringList{QStringLiteral("gangway")};
    CGangwayDlg dialog(ctx);
    ASSERT_TRUE(dialog.OnInitDialog());
    dialog.OnProceed();
    ASSERT_EQ(m_launches.size(), 1);
    // The device was named by the variable alone, so the launch must carry exactly the environment
    // that came in, with nothing added or lost.
    EXPECT_EQ(m_launches[0].environment, m_environment);
}

TEST_F(GangwayDlgTest, AboutBoxAfterFirstPressLeavesFinish)
{
    const auto dialog = proceeded();
    QString aboutTitle;
    // The timer has to be queued before the About box opens, since OnSysCommand() blocks until the
    // box closes and only the box's event loop can run the timer.
    QTimer::singleShot(0, [&aboutTitle] { aboutTitle = closeModal(); });
    // Windows uses the low four bits of a system command id itself, so the command must still be
    // recognised when some of them are set.
    dialog->OnSysCommand(gangway::IDM_ABOUTBOX | 0x3);
    EXPECT_EQ(aboutTitle, "About Gangway");
    EXPECT_EQ(button(*dialog, 1)->text(), "Finish");

    // The second press takes the other path: it reports IDS_FINISHED and accepts the dialog
    // instead of launching again.
    button(*dialog, 1)->click();
    EXPECT_EQ(m_messages, QList<int>{gangway::IDS_FINISHED});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The window manager owns the system menu, so the dialog's context menu offers its item.
TEST_F(GangwayDlgTest, ContextMenuOpensTheAboutBox)
{
    const auto dialog = proceeded();
    dialog->show();
    QStringList menuTexts;
    QString aboutTitle;
    // This runs while the menu is open, because sending the event does not return before then. The
    // inner timer is queued ahead of trigger() so that it is already pending when the About box
    // starts its own loop.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (const QAction* action : menu->actions())
            menuTexts << action->text();
        QTimer::singleShot(0, [&aboutTitle] { aboutTitle = closeModal(); });
        menu->actions().first()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), dialog->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dialog.get(), &event);
    EXPECT_EQ(menuTexts, QStringList{"&About Gangway..."});
    EXPECT_EQ(aboutTitle, "About Gangway");
    EXPECT_EQ(button(*dialog, 1)->text(), "Finish");
}

TEST_F(GangwayDlgTest, CancelAfterFirstPressShowsNoMessage)
{
    const auto dialog = proceeded();
    button(*dialog, 2)->click();
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(QFileInfo::exists(path(kShortcut))) << "nothing is undone";
}

// Every text of both dialogs shows whole at the dialogs' own size.
TEST_F(GangwayDlgTest, TextsAreNotCutOff)
{
    // The name is longer than the usual one, to press against the label's width.
    writeIni("[Zenda]\nAppNameLong=Tidewinder FTP Client for Windows CE handhelds\n");
    CGangwayDlg dialog(context());
    ASSERT_TRUE(dialog.OnInitDialog());
    gangway::CAboutDlg about(&dialog);
    for (QDialog* shown : {static_cast<QDialog*>(&dialog), static_cast<QDialog*>(&about)}) {
        shown->show();
        // Pending show and layout events must be handled first, or the sizes measured below would
        // not be the final ones.
        QApplication::processEvents();
        for (const QLabel* label : shown->findChildren<QLabel*>()) {
            // A wrapping label may be narrower than its full text, so it needs only its minimum
            // width plus the height its text takes at the actual width. Other labels need their
            // whole size hint.
            const QSize needed = label->wordWrap()
                                     ? QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()))
                                     : label->sizeHint();
            EXPECT_GE(label->width(), needed.width()) << label->text().toStdString();
            EXPECT_GE(label->height(), needed.height()) << label->text().toStdString();
        }
        for (const QPushButton* button : shown->findChildren<QPushButton*>())
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        shown->hide();
    }
}

} // namespace
