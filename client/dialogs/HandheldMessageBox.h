#pragma once

#include <QDialog>
#include <QString>

// The program's message box: a warning with an OK button, or a question with Yes and No, whose
// text wraps to stay within the handheld's 240-pixel screen (a QMessageBox sizes itself against
// the desktop's screen and grows far wider).
class HandheldMessageBox : public QDialog {
public:
    enum class Kind { Warning, Question };

    HandheldMessageBox(QWidget* parent, const QString& text, Kind kind = Kind::Warning);

protected:
    void showEvent(QShowEvent* event) override;
};
