#include "hosts/MessageBoxSeam.h"

#include <QMessageBox>

namespace {

MessageBoxShower& currentShower()
{
    static MessageBoxShower shower;
    return shower;
}

} // namespace

void showMessageBox(QWidget* parent, const QString& text)
{
    if (const MessageBoxShower& shower = currentShower()) {
        shower(parent, text);
        return;
    }
    QMessageBox::warning(parent, QStringLiteral("Tidewinder"), text);
}

void setMessageBoxShower(MessageBoxShower shower)
{
    currentShower() = std::move(shower);
}
