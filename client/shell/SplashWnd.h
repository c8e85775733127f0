#pragma once

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

// The start-up picture (bitmap 129): a frameless window over the main frame that goes away
// 750 ms after it was created, or at the first key press or mouse button press anywhere in
// the program, which it consumes.
class CSplashWnd : public QWidget {
    Q_OBJECT
public:
    static constexpr int TimerPeriodMs = 750;

    // The show-enabled flag (off at process start).
    static void EnableSplashScreen(bool enable);
    // Shows the splash window over `parent` when enabled and none is live.
    static void ShowSplashScreen(QWidget* parent);
    // The live splash window, or none.
    static CSplashWnd* current();
    // True when `event` was consumed by the live splash window.
    static bool PreTranslateAppMessage(const QEvent* event);

    ~CSplashWnd() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CSplashWnd(QWidget* parent);
    bool Create();
    void HideSplashScreen();

    QPixmap m_bitmap;
    QBasicTimer m_timer;
};
