#include "shell/UiSeams.h"

#include "dialogs/HandheldMessageBox.h"
#include "platform/SoundCue.h"
#include "platform/UiBridge.h"

#include <QApplication>
#include <cstdio>

UiSeams::UiSeams(std::function<QWidget*()> mainWindow)
    : m_previousMessageBox(setMessageBoxShower([this, mainWindow](QWidget* parent, const QString& text) {
        if (!m_unattended) {
            HandheldMessageBox box(parent ? parent : mainWindow(), text);
            box.exec();
        }
        if (m_unattended) // also when the end came while the box was open, unread
            std::fprintf(stderr, "%s\n", qPrintable(text));
    }))
    , m_previousQuestion(setQuestionAsker([this, mainWindow](QWidget* parent, const QString& question) {
        if (m_unattended)
            return false;
        HandheldMessageBox box(parent ? parent : mainWindow(), question, HandheldMessageBox::Kind::Question);
        return box.exec() == QDialog::Accepted;
    }))
    , m_previousWaitCursor(WaitCursor::setShower([](bool show) {
        if (show)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }))
{
    // Boxes installed before the program started (a test's recorder) stay in force.
    if (m_previousMessageBox)
        setMessageBoxShower(m_previousMessageBox);
    if (m_previousQuestion)
        setQuestionAsker(m_previousQuestion);
    // The beep talks to the windowing system, which belongs to the UI thread.
    platform::setCueFallback([] { platform::ui::post([] { QApplication::beep(); }); });
}

UiSeams::~UiSeams()
{
    platform::setCueFallback({});
    WaitCursor::setShower(std::move(m_previousWaitCursor));
    setQuestionAsker(std::move(m_previousQuestion));
    setMessageBoxShower(std::move(m_previousMessageBox));
}
