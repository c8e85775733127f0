/*
 * Builds the label and button pieces that the trust dialogs share; each function creates a widget
 * owned by the parent it is given and returns it for the caller to place in a layout.
 */
#include "dialogs/DialogParts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QPushButton>
#include <QString>

namespace dialog_parts {

QLabel* wrappedLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Ignored keeps a long text from widening the dialog through its size hint; the height still
    // follows from the wrapped width.
    QSizePolicy policy = label->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    label->setSizePolicy(policy);
    return label;
}

QLabel* fingerprintLabel(int id, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont fixed(QStringLiteral("Courier"), 8);
    // The hint lets Qt pick another fixed-width font where Courier is missing.
    fixed.setStyleHint(QFont::Monospace);
    label->setFont(fixed);
    return label;
}

QDialogButtonBox* yesNoButtons(QDialog& dialog, int yesId, int noId)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &dialog);
    buttons->button(QDialogButtonBox::Yes)->setObjectName(QString::number(yesId));
    QPushButton* const no = buttons->button(QDialogButtonBox::No);
    no->setObjectName(QString::number(noId));
    no->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return buttons;
}

} // namespace dialog_parts
