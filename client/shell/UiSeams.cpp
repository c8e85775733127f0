#include "shell/UiSeams.h"

#include "platform/SoundCue.h"
#include "platform/UiBridge.h"

#include <QApplication>
#include <QMessageBox>

UiSeams::UiSeams(std::function<QWidget*()> mainWindow)
    : m_previousMessageBox(setMessageBoxShower(
          [mainWindow = std::move(mainWindow)](QWidget* parent, const QString& text) {
              QMessageBox::warning(parent ? parent : mainWindow(), QStringLiteral("Tidewinder"),
                                   text);
          }))
    , m_previousWaitCursor(WaitCursor::setShower([](bool show) {
        if (show)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }))
{
    // The beep talks to the windowing system, which belongs to the UI thread.
    platform::setCueFallback([] { platform::ui::post([] { QApplication::beep(); }); });
}

UiSeams::~UiSeams()
{
    platform::setCueFallback({});
    WaitCursor::setShower(std::move(m_previousWaitCursor));
    setMessageBoxShower(std::move(m_previousMessageBox));
}
