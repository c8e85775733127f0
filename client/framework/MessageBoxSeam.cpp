/*
 * Routes message boxes and yes/no questions through two replaceable callbacks. Each lives in a
 * function-local static that stays empty until its setter is called, and the setter hands back the
 * previous callback so that a caller can restore it.
 */
#include "framework/MessageBoxSeam.h"

#include <utility>

namespace {

MessageBoxShower& currentShower()
{
    static MessageBoxShower shower;
    return shower;
}

QuestionAsker& currentAsker()
{
    static QuestionAsker asker;
    return asker;
}

} // namespace

void showMessageBox(QWidget* parent, const QString& text)
{
    if (const MessageBoxShower& shower = currentShower())
        shower(parent, text);
}

MessageBoxShower setMessageBoxShower(MessageBoxShower shower)
{
    return std::exchange(currentShower(), std::move(shower));
}

bool askYesNo(QWidget* parent, const QString& question)
{
    const QuestionAsker& asker = currentAsker();
    return asker && asker(parent, question);
}

QuestionAsker setQuestionAsker(QuestionAsker asker)
{
    return std::exchange(currentAsker(), std::move(asker));
}
