/*
 * Checks how CSplashWnd shows itself over an owner window and how it treats input meant for that
 * owner. The fixture builds an owner that counts the events reaching it. Tests send their input to
 * the owner, not to the splash, then compare the counts with CSplashWnd::current(). A first key or
 * button press must close the splash without being counted, while releases and moves pass through.
 * The enabled flag and the current splash are static, so the fixture resets both between tests.
 */
#include "shell/SplashWnd.h"

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A window that counts the input that reaches it.
class InputTarget : public QWidget {
public:
    int keyPresses = 0;
    int keyReleases = 0;
    int mousePresses = 0;
    int mouseReleases = 0;
    int mouseMoves = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keyPresses; }
    void keyReleaseEvent(QKeyEvent*) override { ++keyReleases; }
    void mousePressEvent(QMouseEvent*) override { ++mousePresses; }
    void mouseReleaseEvent(QMouseEvent*) override { ++mouseReleases; }
    void mouseMoveEvent(QMouseEvent*) override { ++mouseMoves; }
};

class Splash : public ::testing::Test {
protected:
    Splash()
    {
        owner.resize(240, 320);
        owner.setFocusPolicy(Qt::StrongFocus);
        // Without tracking, a widget gets move events only while a button is held, and mouseMoves
        // would stay at 0 for a plain move.
        owner.setMouseTracking(true);
        owner.show();
        owner.activateWindow();
        owner.setFocus();
    }

    ~Splash() override
    {
        // Both steps undo state that outlives the fixture: the flag would let a later test start
        // enabled, and a splash left open would still be current. Deleting is harmless when
        // current() is null.
        CSplashWnd::EnableSplashScreen(false);
        delete CSplashWnd::current();
    }

    CSplashWnd* showEnabled()
    {
        CSplashWnd::EnableSplashScreen(true);
        CSplashWnd::ShowSplashScreen(&owner);
        return CSplashWnd::current();
    }

    InputTarget owner;
};

TEST_F(Splash, DisabledShowsNothingAndInputPasses)
{
    // Relies on the splash being disabled at this point, so showEnabled() must not be used here.
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    QTest::keyClick(&owner, Qt::Key_A);
    EXPECT_EQ(owner.keyPresses, 1);
}

TEST_F(Splash, ShowsThePictureCentredOverItsOwner)
{
    CSplashWnd* splash = showEnabled();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(splash->size(), QSize(210, 170));
    EXPECT_EQ(splash->geometry().center(), owner.frameGeometry().center());

    // A second show while one is live does nothing.
    CSplashWnd::ShowSplashScreen(&owner);
    EXPECT_EQ(CSplashWnd::current(), splash);
}

TEST_F(Splash, FirstKeyPressIsConsumedAndClosesIt)
{
    int shortcutRuns = 0;
    QAction shortcut(&owner);
    shortcut.setShortcut(QKeySequence(Qt::Key_F6));
    owner.addAction(&shortcut);
    QObject::connect(&shortcut, &QAction::triggered, [&] { ++shortcutRuns; });
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));

    QPointer<CSplashWnd> splash = showEnabled();
    ASSERT_TRUE(splash);
    // Not even a shortcut sees the consumed key press.
    QTest::keyPress(&owner, Qt::Key_F6);
    // current() must be null as soon as the press returns. The object itself may be deleted later,
    // which is why its QPointer is only waited for at the end.
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    EXPECT_EQ(shortcutRuns, 0);
    QTest::keyRelease(&owner, Qt::Key_F6);
    EXPECT_EQ(owner.keyReleases, 1);

    // The main window has the keyboard again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    QTest::keyClick(&owner, Qt::Key_F6);
    EXPECT_EQ(shortcutRuns, 1);
    QTest::keyClick(&owner, Qt::Key_A);
    // Only the A counts: the splash took the first F6 and the shortcut took the second.
    EXPECT_EQ(owner.keyPresses, 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }));
}

TEST_F(Splash, FirstButtonPressIsConsumedReleasesAndMovesPass)
{
    ASSERT_NE(showEnabled(), nullptr);
    QTest::mouseMove(&owner, QPoint(20, 20));
    QTest::mouseRelease(&owner, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::keyRelease(&owner, Qt::Key_A);
    EXPECT_NE(CSplashWnd::current(), nullptr);
    EXPECT_EQ(owner.mouseReleases, 1);
    EXPECT_EQ(owner.keyReleases, 1);
    // A lower bound, as the number of move events delivered is not fixed.
    EXPECT_GE(owner.mouseMoves, 1);

    QTest::mousePress(&owner, Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    EXPECT_EQ(owner.mousePresses, 0);

    QTest::mousePress(&owner, Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(owner.mousePresses, 1);
}

TEST_F(Splash, GoesAwayByItselfAfterItsTimer)
{
    QPointer<CSplashWnd> splash = showEnabled();
    ASSERT_TRUE(splash);
    // The 30000 ms are an upper limit for the wait, not the expected display time; the wait ends
    // as soon as the object is deleted.
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull(); }, 30000));
    EXPECT_EQ(CSplashWnd::current(), nullptr);
    QTest::keyClick(&owner, Qt::Key_A);
    EXPECT_EQ(owner.keyPresses, 1);
}

} // namespace
