/*
 * Drives the whole client against a temporary device and checks its window, menus, status box,
 * commands, settings and start arguments. The fixture's start() builds a CTidewinderApp, runs
 * InitInstance and keeps the main window in `frame`; the tests then act on it through commands,
 * clicks, keys and signals. What one run leaves for the next goes through the device's registry
 * and hosts file, so a second start shows what was saved. Tests of refused starts and of Run()
 * build the program themselves, because start() asserts that InitInstance succeeds. Message boxes
 * and sound cues go through process-wide hooks, which a test that sets them must set back.
 */
#include "engine/TidewinderDoc.h"
#include "framework/CommandIds.h"
#include "framework/MessageBoxSeam.h"
#include "hosts/HostStore.h"
#include "platform/Device.h"
#include "platform/DeviceClaim.h"
#include "platform/Registry.h"
#include "platform/SoundCue.h"
#include "resources/StringTable.h"
#include "shell/MainFrame.h"
#include "shell/SplashWnd.h"
#include "shell/StatusBox.h"
#include "shell/TidewinderApp.h"
#include "shell/ToolBarCtrl.h"
#include "support/HostsTestSupport.h"
#include "support/TempDevice.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

class ShellApp : public ::testing::Test {
protected:
    // Ends a program that the test left running. mainWindow() is null after a refused start or a
    // finished Run(), and then there is nothing to end.
    ~ShellApp() override
    {
        if (app && app->mainWindow())
            app->ExitInstance();
        app.reset();
        // The splash switch and the current splash window are static and outlive the program
        // object, so they are cleared here for the next test in this process.
        CSplashWnd::EnableSplashScreen(false);
        delete CSplashWnd::current();
    }

    // Opens the key anew at each call, so it works before the program starts and after it has
    // ended.
    platform::RegistryKey settingsKey() const
    {
        return *platform::RegistryKey::open(device.device(), platform::Hive::CurrentUser, loadString(201), true);
    }

    // Starts the program; `splash` false stores the setting off first.
    void start(bool splash = false, const QStringList& arguments = {})
    {
        // Stored before InitInstance, because the splash is decided during the start.
        if (!splash)
            settingsKey().setDword(QStringLiteral("Splash"), 0);
        app = std::make_unique<CTidewinderApp>();
        ASSERT_TRUE(app->InitInstance(QStringList{QStringLiteral("tidewinder")} + arguments));
        frame = app->mainWindow();
        ASSERT_NE(frame, nullptr);
    }

    CommandTable::State state(int id) { return app->Commands().state(id); }

    // The item `text` of the menu bar, searched through every menu and submenu.
    QAction* menuAction(const QString& text) const
    {
        // Goes through the menus breadth first: the items of a submenu join the end of the queue.
        // An entry that opens a menu is never returned itself, and the text must match exactly,
        // with its dots and any "&".
        QList<QAction*> pending = frame->menuBar()->actions();
        while (!pending.isEmpty()) {
            QAction* action = pending.takeFirst();
            if (QMenu* menu = action->menu())
                pending += menu->actions();
            else if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // Declared before `app`, so the device is still there when the program is destroyed.
    TempDevice device;
    std::unique_ptr<CTidewinderApp> app;
    // Not owned; set by start() and of use only while that program runs.
    CMainFrame* frame = nullptr;
};

TEST_F(ShellApp, StartsWithFrameBarsAndWelcomeText)
{
    start(true);
    EXPECT_NE(CSplashWnd::current(), nullptr);
    // Positions and visibility mean something only once the window is shown and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    EXPECT_EQ(frame->size(), QSize(240, 320));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Tidewinder"));

    QStringList menus;
    for (QAction* action : frame->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"App", "FTP", "View", "&Help"}));
    EXPECT_TRUE(frame->menuBar()->isVisible());

    EXPECT_EQ(frame->dockWidgetArea(frame->toolBarDock()), Qt::RightDockWidgetArea);
    EXPECT_TRUE(frame->toolBarDock()->isVisible());
    const QList<QToolButton*>& buttons = frame->toolBar()->buttons();
    // An ASSERT, because the loop below indexes twelve buttons.
    ASSERT_EQ(buttons.size(), 12);
    // The command of each button from first to last. 32777 stands twice, at buttons 6 and 10, so
    // an id does not identify a button.
    const int ids[] = {32775, 32776, 32793, 32791, 32794, 32777, 32799, 32787, 32774, 32777, 32771, 57665};
    for (int position = 0; position < 12; ++position) {
        EXPECT_EQ(buttons[position]->defaultAction()->data().toInt(), ids[position]);
        // A button's geometry is relative to the tool bar; adding the tool bar's position gives
        // dock coordinates, the ones rect() uses.
        EXPECT_TRUE(
            frame->toolBarDock()->rect().contains(buttons[position]->geometry().translated(frame->toolBar()->pos())))
            << "button " << position + 1 << " is cut off";
    }
    EXPECT_FALSE(buttons[1]->isEnabled()); // the spacers have no handler
    EXPECT_TRUE(buttons[11]->isEnabled());

    // The document's welcome text came before the frame was the main window: shown once, then
    // the view's hint, since the host list holds the default servers.
    EXPECT_EQ(frame->statusBox()->windowText(),
              QStringLiteral("Welcome to Tidewinder V1.0!\r\nTap the \"Dish\"-Button to connect."));
    EXPECT_EQ(frame->statusBox()->font(), app->StatusFont);
    // Once the layout has taken the status font in, the status box is whole inside the frame.
    const auto statusBoxIsWhole = [&] {
        // Maps the box's top left corner into the frame's coordinates; contains() holds only if
        // the whole rectangle lies inside.
        return frame->rect().contains(QRect(frame->statusBox()->mapTo(frame, QPoint()), frame->statusBox()->size()));
    };
    EXPECT_TRUE(QTest::qWaitFor(statusBoxIsWhole, 1000)) << "the status box is cut off";
    EXPECT_EQ(app->StatusFont.pixelSize(), 12);
    // QFontInfo tells the font really found, not the one asked for, so a missing font shows up
    // here.
    EXPECT_EQ(QFontInfo(app->StatusFont).family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(QFontInfo(app->LogPaneFont).family(), QStringLiteral("Courier"));
    EXPECT_TRUE(QFontInfo(app->LogPaneFont).fixedPitch());
    EXPECT_EQ(app->AppFolder, QStringLiteral("\\windows\\zendadevelopment\\tidewinder\\"));

    const QPixmap shot = frame->grab();
    EXPECT_TRUE(shot.save(QDir(device.root()).filePath("main.png")));
}

TEST_F(ShellApp, AboutBoxShowsThePictureOverTheFrame)
{
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    QString title;
    QSize size;
    bool centred = false;
    // Queued before the command runs: run() returns only when the box is closed, so the checks
    // have to happen inside the box's own event loop. The values are copied out because they are
    // compared after it has closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        size = dialog->size();
        // Centres are whole pixels, so a rounding of one pixel in each direction is let through: 1
        // + 1 = 2.
        centred = (dialog->frameGeometry().center() - frame->frameGeometry().center()).manhattanLength() <= 2;
        dialog->grab().save(QDir(device.root()).filePath("about.png"));
        dialog->accept();
    });
    EXPECT_TRUE(app->Commands().run(ID_APP_ABOUT));
    EXPECT_EQ(title, QStringLiteral("About Tidewinder"));
    EXPECT_EQ(size, QSize(210, 170));
    EXPECT_TRUE(centred);
}

TEST_F(ShellApp, ViewCommandsFollowAndChangeTheSettings)
{
    start();
    struct Expected {
        bool menuBarEnabled, menuBarChecked, toolBarChecked, leftChecked;
    };
    // Checks each state in the command table and the menu bar's also on its menu item. The item
    // follows the table only after UpdateCommandStates(), which is therefore called in between.
    const auto expectStates = [&](const Expected& expected, const char* when) {
        EXPECT_EQ(state(ID_VIEW_MENUBAR).enabled, expected.menuBarEnabled) << when;
        EXPECT_EQ(state(ID_VIEW_MENUBAR).checked, expected.menuBarChecked) << when;
        EXPECT_EQ(state(ID_VIEW_TOOLBAR).checked, expected.toolBarChecked) << when;
        EXPECT_EQ(state(ID_VIEW_TOOLBAR_LEFT).checked, expected.leftChecked) << when;
        frame->UpdateCommandStates();
        QAction* menuBarItem = menuAction(QStringLiteral("Menu Bar"));
        ASSERT_NE(menuBarItem, nullptr);
        EXPECT_EQ(menuBarItem->isEnabled(), expected.menuBarEnabled) << when;
        EXPECT_EQ(menuBarItem->isChecked(), expected.menuBarChecked) << when;
    };

    expectStates({true, true, true, false}, "at start");

    // With the tool bar gone, the menu bar item stays checked but is disabled, since the menu bar
    // is now the only bar left.
    app->Commands().run(ID_VIEW_TOOLBAR);
    expectStates({false, true, false, false}, "tool bar off");
    EXPECT_TRUE(frame->toolBarDock()->isHidden());
    EXPECT_FALSE(app->Commands().run(ID_VIEW_MENUBAR)); // disabled: cannot hide both bars
    EXPECT_TRUE(frame->menuBar()->isVisible());

    // The tool bar has to come back first, or the menu bar command further down would still be
    // disabled.
    app->Commands().run(ID_VIEW_TOOLBAR);
    app->Commands().run(ID_VIEW_TOOLBAR_LEFT);
    expectStates({true, true, true, true}, "tool bar left");
    EXPECT_EQ(frame->dockWidgetArea(frame->toolBarDock()), Qt::LeftDockWidgetArea);
    EXPECT_EQ(app->settings.Left, 1u);

    app->Commands().run(ID_VIEW_MENUBAR);
    expectStates({true, false, true, true}, "menu bar off");
    EXPECT_TRUE(frame->menuBar()->isHidden());
    EXPECT_EQ(app->settings.MenuBar, 0u);

    // Tool bar button 11 brings the menu bar back.
    frame->toolBar()->buttons()[10]->click();
    EXPECT_FALSE(frame->menuBar()->isHidden());
    EXPECT_EQ(app->settings.MenuBar, 1u);

    app->Commands().run(ID_VIEW_TOOLBAR_LEFT);
    EXPECT_EQ(frame->dockWidgetArea(frame->toolBarDock()), Qt::RightDockWidgetArea);
}

TEST_F(ShellApp, CommandsWithoutHandlerAreDisabledUntilRegistered)
{
    start();
    frame->UpdateCommandStates();
    QAction* upload = menuAction(QStringLiteral("Upload..."));
    ASSERT_NE(upload, nullptr);
    EXPECT_FALSE(upload->isEnabled());

    int ran = 0;
    // The two null callbacks leave the command enabled, as the check below shows. The registration
    // is a local, so it goes before the fixture ends the program, and before `ran`, which its
    // handler changes.
    const CommandTable::Registration uploadCommand
        = app->Commands().add(ID_FTP_UPLOAD, {[&] { ++ran; }, nullptr, nullptr});
    // Registering alone is not relied on to change the menu item; this call brings it up to date.
    frame->UpdateCommandStates();
    EXPECT_TRUE(upload->isEnabled());
    upload->trigger();
    EXPECT_EQ(ran, 1);
}

TEST_F(ShellApp, OpenHasNoHandlerAndShowsDisabled)
{
    start();
    EXPECT_FALSE(state(ID_FILE_OPEN).enabled);
    EXPECT_FALSE(app->Commands().run(ID_FILE_OPEN));
}

TEST_F(ShellApp, AcceleratorsRunTheirCommands)
{
    start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    CTidewinderDoc* document = app->document();
    frame->activateWindow();
    QTest::keyClick(frame, Qt::Key_N, Qt::ControlModifier); // New: the welcome text again
    QTest::keyClick(frame, Qt::Key_O, Qt::ControlModifier); // Open: nothing to open
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier); // no handler
    // Two lines come from the start and the third from Ctrl+N, which does not repeat the hint.
    // Ctrl+O and Ctrl+S add nothing.
    EXPECT_EQ(frame->statusBox()->windowText(),
              QStringLiteral("Welcome to Tidewinder V1.0!\r\nTap the \"Dish\"-Button to connect.\r\n"
                             "Welcome to Tidewinder V1.0!"));
    // New keeps the same document object, so pointers to it stay good.
    EXPECT_EQ(app->document(), document);
}

TEST_F(ShellApp, StatusFromAWorkerKeepsCallOrder)
{
    start();
    app->settings.Soft = 0;
    app->ShowStatus(QStringLiteral("A"), true);
    // Lets the UI thread wait with a time limit for the worker's call to return.
    std::promise<void> returned;
    std::thread worker([&] {
        theApp()->ShowStatus(QStringLiteral("B"), true);
        returned.set_value();
    });
    // The worker does not wait for the UI thread, which handles no events meanwhile.
    const bool workerReturned = returned.get_future().wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Joined before the ASSERT, which may leave the test: destroying a thread that is still
    // joinable ends the process.
    worker.join();
    ASSERT_TRUE(workerReturned);
    // The UI thread's text waits behind the worker's: it does not run it inside itself.
    app->ShowStatus(QStringLiteral("C"), true);
    // No events have been handled yet, so B and C are both still waiting, although C was sent from
    // the UI thread itself.
    EXPECT_TRUE(frame->statusBox()->windowText().endsWith(QStringLiteral("\nA")));
    QCoreApplication::processEvents();
    // Compares the whole text, so the order is A, B, C and the welcome lines are gone by now.
    EXPECT_EQ(frame->statusBox()->windowText(), QStringLiteral("A\r\nB\r\nC"));
}

TEST_F(ShellApp, ChangedSettingsSurviveANormalEnd)
{
    start();
    // One setting is changed by a command and one directly; both have to reach the registry.
    app->Commands().run(ID_VIEW_TOOLBAR_LEFT);
    app->settings.FTPPort = 2121;
    EXPECT_EQ(app->ExitInstance(), 0);
    // Destroyed before start(), which builds the new program before its assignment would drop the
    // old one; otherwise two would exist at once.
    app.reset();

    start();
    EXPECT_EQ(app->settings.Left, 1u);
    EXPECT_EQ(app->settings.FTPPort, 2121);
    EXPECT_EQ(frame->dockWidgetArea(frame->toolBarDock()), Qt::LeftDockWidgetArea);
}

TEST_F(ShellApp, FileArgumentKeepsTheSplashAway)
{
    // The splash setting is left alone here, so it is the file argument that keeps the splash
    // away.
    start(true, {QStringLiteral("some.file")});
    EXPECT_EQ(CSplashWnd::current(), nullptr);
}

TEST_F(ShellApp, TerminationSignalEndsLikeExit)
{
    // Run() does its own start, so the setting is stored here instead of by start().
    settingsKey().setDword(QStringLiteral("Splash"), 0);
    app = std::make_unique<CTidewinderApp>();
    // Waits in the event queue until Run() handles events. The command changes a setting first, so
    // that the end has something to save.
    QTimer::singleShot(0, [&] {
        app->Commands().run(ID_VIEW_TOOLBAR_LEFT);
        // Without a handler installed by the program, this signal would kill the test process.
        std::raise(SIGTERM);
    });
    EXPECT_EQ(app->Run({QStringLiteral("tidewinder")}), 0);
    EXPECT_EQ(app->mainWindow(), nullptr);
    // Read from the registry after the end: the signal took a way out that saves the settings.
    EXPECT_EQ(settingsKey().queryDword(QStringLiteral("Left")), 1u);
}

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives the same empty result as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// With the user's password key unusable, the program shows boxes about passwords that wait
// for OK. SIGTERM ends it whatever box or dialog is open: what can be saved is saved (stored
// passwords as they were, none in the clear), and the texts go to standard error.
TEST_F(ShellApp, TerminationSignalEndsWhateverDialogIsOpen)
{
    const struct {
        const char* name;
        bool protectedPassword; // in the hosts file: a box at start-up says it cannot be read
        int command;            // run once the main window is up; 0: none
        const char* reported;   // on standard error
    } cases[] = {
        {"box at start-up", true, 0, "cannot be read until it is mended"},
        {"box at the end", false, ID_APP_EXIT, "could not be protected and were not saved: \"Typed\""},
        {"About box", false, ID_APP_ABOUT, ""},
    };
    device.installDataFolder();
    const QString keyFile = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tidewinder/protection.key";
    const QString hostsFile = hostsFilePath(device.device(), kAppFolder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the damaged key of the case before, so that SaveHosts can protect a password
        // again.
        QFile::remove(keyFile);
        ASSERT_TRUE(SaveHosts(makeList({{"h", "Kept", "u", c.protectedPassword ? "secret" : "", ""}}), device.device(),
                              kAppFolder));
        // Kept to show later that the run left the file byte for byte as it was.
        const QByteArray saved = readFile(hostsFile);
        // Makes the folder whether or not saving the hosts has already done so.
        QDir().mkpath(QFileInfo(keyFile).path());
        QFile key(keyFile);
        ASSERT_TRUE(key.open(QIODevice::WriteOnly | QIODevice::Truncate));
        key.write("short");
        // Closed so that the bytes are on disk before the program reads them.
        key.close();
        settingsKey().setDword(QStringLiteral("Splash"), 0);

        app = std::make_unique<CTidewinderApp>();
        // These flags make the repeated ticks of the timer act once: one command and one signal in
        // each case.
        bool commanded = false;
        bool signalled = false;
        bool gaveUp = false;
        // Ticks in whatever event loop is running, also in that of a modal box, and so finds boxes
        // that block Run(). At start-up the box comes before the main window and is signalled at
        // once; in the other cases the command runs first and a later tick signals the dialog it
        // led to.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // After the time limit each dialog is turned away, so that Run() can return and the
            // test fails instead of hanging.
            if (gaveUp && dialog)
                dialog->reject();
            if (dialog && !signalled) {
                signalled = true;
                std::raise(SIGTERM);
            }
            if (c.command && !commanded && app->mainWindow() && app->mainWindow()->isVisible()) {
                commanded = true;
                // The damaged key cannot protect this new password, which brings up the box at the
                // end.
                if (c.command == ID_APP_EXIT) // a password typed during the run
                    app->document()->m_hostList.push_back(makeProfile({"h2", "Typed", "u", "typed", ""}));
                // Run from a timer of its own: a dialog opened inside this slot would keep `watch`
                // from firing again until it closed, and nothing would signal it.
                QTimer::singleShot(0, [&] { app->Commands().run(c.command); });
            }
        });
        watch.start(10);
        QTimer::singleShot(60000, [&] { gaveUp = true; }); // instead of waiting for ever
        testing::internal::CaptureStderr();
        const int exitCode = app->Run({QStringLiteral("tidewinder")});
        const std::string reported = testing::internal::GetCapturedStderr();
        // Stopped before the program is destroyed below, since the slot uses `app`.
        watch.stop();

        // Without this check, a case in which no dialog ever opened could pass unnoticed.
        EXPECT_TRUE(signalled);
        EXPECT_FALSE(gaveUp);
        EXPECT_EQ(exitCode, 0);
        EXPECT_EQ(app->mainWindow(), nullptr);
        EXPECT_NE(reported.find(c.reported), std::string::npos) << reported;
        if (c.command == ID_APP_EXIT) {
            HostList stored;
            LoadHosts(stored, device.device(), kAppFolder);
            // Both hosts are saved, but the typed password is left out rather than written in the
            // clear.
            EXPECT_EQ(fieldsOf(stored), (QList<QStringList>{{"h", "Kept", "u", "", ""}, {"h2", "Typed", "u", "", ""}}));
        } else {
            EXPECT_EQ(readFile(hostsFile), saved);
        }
        // Destroyed here, so that the next case does not build a second program beside this one.
        app.reset();
    }
}

TEST_F(ShellApp, DeviceNamedOnTheCommandLineIsOpened)
{
    for (const bool equalsForm : {false, true}) {
        // Each form gets its own folder, so the second pass cannot succeed on the device left by
        // the first.
        const QString folder = QDir(device.root()).filePath(equalsForm ? "equals" : "separate");
        const QStringList arguments = equalsForm ? QStringList{"--device=" + folder} : QStringList{"--device", folder};
        app = std::make_unique<CTidewinderApp>();
        ASSERT_TRUE(app->InitInstance(QStringList{QStringLiteral("tidewinder")} + arguments));
        EXPECT_EQ(platform::Device::current().root(), folder);
        app->ExitInstance();
        app.reset();
    }
}

TEST_F(ShellApp, HelpEndsAtOnce)
{
    app = std::make_unique<CTidewinderApp>();
    // False means only that the program is not to run on; the exit code tells that nothing went
    // wrong.
    EXPECT_FALSE(app->InitInstance({QStringLiteral("tidewinder"), QStringLiteral("--help")}));
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_EQ(app->mainWindow(), nullptr);
}

TEST_F(ShellApp, DeviceFolderThatCannotBeUsedIsShownInABox)
{
    QStringList shown;
    // Takes the place of the real box, which would wait for a click.
    setMessageBoxShower([&](QWidget*, const QString& text) { shown << text; });
    const QString file = QDir(device.root()).filePath("a-file");
    QFile(file).open(QIODevice::WriteOnly);
    // The first folder is itself a plain file; the second lies below that file, where no folder
    // can be made.
    const struct {
        QString folder;
        const char* reason;
    } cases[] = {{file, "it is not a folder"}, {file + "/device", "it cannot be created"}};
    for (const auto& problem : cases) {
        shown.clear();
        app = std::make_unique<CTidewinderApp>();
        EXPECT_FALSE(app->InitInstance({"tidewinder", "--device", problem.folder}));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(problem.folder)) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(problem.reason)) << shown[0].toStdString();
    }
    // The shower refers to the local `shown`, so it must not outlive this test.
    setMessageBoxShower({});
}

// The names and contents of every file below `folder`.
QMap<QString, QByteArray> filesBelow(const QString& folder)
{
    // Keyed by full path, so comparing two of these maps finds added, removed and changed files
    // alike.
    QMap<QString, QByteArray> files;
    // Hidden files count too, or a write to one would go unseen.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        files.insert(file.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

TEST_F(ShellApp, SecondStartOnTheDeviceSaysSoAndWritesNothing)
{
    QDir().mkpath(device.devicePath("\\Windows\\ZendaDevelopment\\Tidewinder"));
    // The test plays the running client: it holds the claim on the device until it ends.
    std::optional<platform::DeviceClaim> running = platform::DeviceClaim::claim(device.device());
    ASSERT_TRUE(running);
    int raised = 0;
    running->onRaiseRequest([&] { ++raised; });
    // Taken after the claim, so that whatever claiming writes is not blamed on the second start.
    const QMap<QString, QByteArray> before = filesBelow(device.root());

    QStringList shown;
    setMessageBoxShower([&](QWidget*, const QString& text) { shown << text; });
    app = std::make_unique<CTidewinderApp>();
    EXPECT_FALSE(app->InitInstance({QStringLiteral("tidewinder")}));
    setMessageBoxShower({});
    // Destroyed before the comparison, so that anything written on destruction would show as well.
    app.reset();

    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("already running")) << shown[0].toStdString();
    // The request to come forward arrives through the event loop, so it is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return raised == 1; }, 30000));
    EXPECT_EQ(filesBelow(device.root()), before);
}

TEST_F(ShellApp, RunningClientComesForwardWhenStartedAgain)
{
    start();
    frame->showMinimized();
    ASSERT_TRUE(frame->isMinimized());
    // Stands for a second start: the claim is refused, and the refusal asks the running client to
    // show itself.
    EXPECT_FALSE(platform::DeviceClaim::claim(device.device()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame->isMinimized() && frame->isVisible(); }, 30000));
}

TEST(PlayCue, KindIsA16BitNumber)
{
    std::vector<platform::Cue> played;
    platform::setCuePlayer([&](platform::Cue cue) { played.push_back(cue); });
    CTidewinderApp app;
    // Only the low 16 bits count: 65537 is 1 and plays Default, 65536 is 0 and plays Question. 2
    // and -1, which becomes 65535, play nothing, so six calls give four cues.
    for (const int kind : {1, 0, 2, 65537, 65536, -1})
        app.PlayCue(kind);
    // The player refers to the local `played`, so one that does nothing replaces it.
    platform::setCuePlayer([](platform::Cue) {});
    EXPECT_EQ(played, (std::vector<platform::Cue>{platform::Cue::Default, platform::Cue::Question,
                                                  platform::Cue::Default, platform::Cue::Question}));
}

} // namespace
