/*
 * Builds a fixed-size box with the application icon beside two lines of text, and an OK button
 * below that closes it as accepted.
 */
#include "AboutDlg.h"

#include "Artwork.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace gangway {

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Gangway"));

    auto* icon = new QLabel;
    icon->setPixmap(loadIcon(IDR_MAINFRAME));
    icon->setAlignment(Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->addWidget(new QLabel(QStringLiteral("Gangway Version 1.0")));
    texts->addWidget(new QLabel(QStringLiteral("Installs Tidewinder on your Windows CE device")));

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(8);
    top->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    // Given the dialog as parent, this layout becomes its top-level one, and what is added to it
    // is reparented to the dialog, which deletes it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace gangway
