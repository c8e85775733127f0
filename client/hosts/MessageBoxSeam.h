#pragma once

#include <QString>
#include <functional>

class QWidget;

// The message boxes of the option dialogs and commands: an OK box with the program's name as
// its caption. Tests replace the shower to record the texts instead of showing modal boxes.
using MessageBoxShower = std::function<void(QWidget* parent, const QString& text)>;

void showMessageBox(QWidget* parent, const QString& text);

// Replaces the shower; an empty one brings back the real message box.
void setMessageBoxShower(MessageBoxShower shower);

// A question with Yes and No: true for Yes. Tests replace the asker to answer it.
using QuestionAsker = std::function<bool(QWidget* parent, const QString& question)>;

bool askYesNo(QWidget* parent, const QString& question);
void setQuestionAsker(QuestionAsker asker);
