#include "hosts/MessageBoxSeam.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The handheld's screen width: no box is wider.
constexpr int kScreenWidth = 240;

MessageBoxShower& currentShower()
{
    static MessageBoxShower shower;
    return shower;
}

// A warning box with an OK button whose text wraps to stay within the handheld's screen (a
// QMessageBox sizes itself against the desktop's screen and grows far wider).
class HandheldMessageBox : public QDialog {
public:
    HandheldMessageBox(QWidget* parent, const QString& text)
        : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Tidewinder"));
        setMaximumWidth(kScreenWidth);
        auto* icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side));
        icon->setAlignment(Qt::AlignTop);
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* ok = new QPushButton(QStringLiteral("OK"), this);
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);

        auto* row = new QHBoxLayout;
        row->addWidget(icon);
        row->addWidget(label, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(ok);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(row);
        layout->addLayout(buttons);
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }
};

} // namespace

void showMessageBox(QWidget* parent, const QString& text)
{
    if (const MessageBoxShower& shower = currentShower()) {
        shower(parent, text);
        return;
    }
    HandheldMessageBox box(parent, text);
    box.exec();
}

void setMessageBoxShower(MessageBoxShower shower)
{
    currentShower() = std::move(shower);
}
