#pragma once

#include <QString>
#include <functional>

class QWidget;

// The program's message boxes: an OK box with the program's name as its caption, over `parent`
// or, without one, over the main window. The user interface installs the real box when the
// program starts; engine and dialog tests install a recorder instead. Until one is installed
// nothing is shown. For the UI thread only.
using MessageBoxShower = std::function<void(QWidget* parent, const QString& text)>;

void showMessageBox(QWidget* parent, const QString& text);

// Replaces the shower and returns the one it replaces.
MessageBoxShower setMessageBoxShower(MessageBoxShower shower);

// A question with Yes and No: true for Yes. Installed like the message box; until one is
// installed the answer is No.
using QuestionAsker = std::function<bool(QWidget* parent, const QString& question)>;

bool askYesNo(QWidget* parent, const QString& question);

// Replaces the asker and returns the one it replaces.
QuestionAsker setQuestionAsker(QuestionAsker asker);
