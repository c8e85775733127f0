#include "dialogs/HandheldMessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int ScreenWidth = 240; // the handheld's screen: no box is wider

} // namespace

HandheldMessageBox::HandheldMessageBox(QWidget* parent, const QString& text, Kind kind)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Tidewinder"));
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const auto picture = kind == Kind::Question ? QStyle::SP_MessageBoxQuestion : QStyle::SP_MessageBoxWarning;
    icon->setPixmap(style()->standardIcon(picture, nullptr, this).pixmap(side));
    icon->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(text, this);
    // Names from servers and users are shown as written, never taken for markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* ok = new QPushButton(kind == Kind::Question ? QStringLiteral("Yes") : QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(label, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    if (kind == Kind::Question) {
        auto* no = new QPushButton(QStringLiteral("No"), this);
        connect(no, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(no);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
}

// Sized when shown, in its final font and style: as wide as the text wants but no wider than
// the screen, and as tall as the text then needs, wrapped at that width (a file path at its
// slashes). A layout's fixed size would take the text's own idea of its width, which passes
// the screen's. Sized before the dialog centres itself.
void HandheldMessageBox::showEvent(QShowEvent* event)
{
    const int width = std::min(ScreenWidth, layout()->totalSizeHint().width());
    setFixedSize(width, layout()->totalHeightForWidth(width));
    QDialog::showEvent(event);
}
