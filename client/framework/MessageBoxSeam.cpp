#include "framework/MessageBoxSeam.h"

#include <utility>

namespace {

MessageBoxShower& currentShower()
{
    static MessageBoxShower shower;
    return shower;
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
