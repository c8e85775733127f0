#pragma once

#include "framework/MessageBoxSeam.h"
#include "framework/WaitCursor.h"

class QWidget;

// The user interface's side of the seams that the layers below it call through: the real
// message box, the wait cursor and the desktop beep behind the sound cue. Installed while the
// object lives; message boxes without a parent of their own open over `mainWindow()`. A message
// box or question asker installed before (a test's recorder) is kept.
class UiSeams {
public:
    explicit UiSeams(std::function<QWidget*()> mainWindow);
    UiSeams(const UiSeams&) = delete;
    UiSeams& operator=(const UiSeams&) = delete;
    ~UiSeams();

    // From here on no box waits for a person (the program is ending on a signal): a message
    // goes to standard error instead, as does the message of a box that was open then and
    // closed unread, and a question is answered No.
    void stopAsking() { m_unattended = true; }

private:
    bool m_unattended = false;
    MessageBoxShower m_previousMessageBox;
    QuestionAsker m_previousQuestion;
    WaitCursor::Shower m_previousWaitCursor;
};
