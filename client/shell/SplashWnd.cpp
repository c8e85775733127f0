#include "shell/SplashWnd.h"

#include "resources/Artwork.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

bool g_showEnabled = false;
CSplashWnd* g_current = nullptr;

} // namespace

void CSplashWnd::EnableSplashScreen(bool enable)
{
    g_showEnabled = enable;
}

CSplashWnd* CSplashWnd::current()
{
    return g_current;
}

void CSplashWnd::ShowSplashScreen(QWidget* parent)
{
    if (!g_showEnabled || g_current)
        return;
    auto* splash = new CSplashWnd(parent);
    if (!splash->Create()) {
        delete splash;
        return;
    }
    splash->repaint();
}

CSplashWnd::CSplashWnd(QWidget* parent)
    : QWidget(parent,
              Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    g_current = this;
    setAttribute(Qt::WA_DeleteOnClose);
    // The picture only lies over the main window: keyboard focus stays there.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setCursor(Qt::ArrowCursor);
}

CSplashWnd::~CSplashWnd()
{
    if (g_current == this)
        g_current = nullptr;
}

bool CSplashWnd::Create()
{
    m_bitmap = loadBitmap(IDB_SPLASH);
    if (m_bitmap.isNull())
        return false;
    setGeometry(0, 0, m_bitmap.width(), m_bitmap.height());
    if (QWidget* owner = parentWidget()) {
        const QRect area = owner->frameGeometry();
        move(area.center() - rect().center());
    }
    show();
    qApp->installEventFilter(this);
    m_timer.start(TimerPeriodMs, this);
    return true;
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_bitmap);
}

void CSplashWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        HideSplashScreen();
    else
        QWidget::timerEvent(event);
}

void CSplashWnd::HideSplashScreen()
{
    m_timer.stop();
    qApp->removeEventFilter(this);
    g_current = nullptr;
    QWidget* owner = parentWidget();
    close(); // deletes the object once control is back in the event loop
    if (owner && owner->isVisible())
        owner->repaint();
}

bool CSplashWnd::PreTranslateAppMessage(const QEvent* event)
{
    if (!g_current)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The key press that follows is the splash window's: no shortcut may take it first.
        return true;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        // The user is at the program: the keyboard goes back to the main window. (The timer
        // leaves the focus alone, which may meanwhile belong to another program.)
        if (QWidget* owner = g_current->parentWidget())
            owner->activateWindow();
        g_current->HideSplashScreen();
        return true;
    default:
        return false;
    }
}

bool CSplashWnd::eventFilter(QObject* watched, QEvent* event)
{
    return PreTranslateAppMessage(event) || QWidget::eventFilter(watched, event);
}
