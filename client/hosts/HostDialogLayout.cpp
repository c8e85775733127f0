/*
 * Provides the building steps the small dialogs share. dialogLayout() comes first, since the other
 * helpers add to the column it creates; the button row goes in after the controls, and
 * fitToHandheld() last, because it measures the finished content.
 */
#include "hosts/HostDialogLayout.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QBoxLayout* dialogLayout(QDialog* dialog, const QString& caption)
{
    dialog->setWindowTitle(caption);
    dialog->setFont(QFont(QStringLiteral("Tahoma"), 8));
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    return layout;
}

void addLabelled(QBoxLayout* layout, int id, const QString& label, QWidget* control, int stretch)
{
    control->setObjectName(QString::number(id));
    // The layout's parent widget is the dialog, which thereby owns the label.
    auto* caption = new QLabel(label, layout->parentWidget());
    caption->setBuddy(control);
    layout->addWidget(caption);
    layout->addWidget(control, stretch);
}

QLineEdit* addLabelledEdit(QBoxLayout* layout, int id, const QString& label, const QString& text)
{
    auto* edit = new QLineEdit(text, layout->parentWidget());
    addLabelled(layout, id, label, edit);
    return edit;
}

void fitToHandheld(QDialog* dialog)
{
    // The width is fixed and the height capped: a hint of 280 is kept, one of 400 becomes 320.
    dialog->resize(240, std::min(dialog->sizeHint().height(), 320));
}

QDialogButtonBox* addButtonRow(QDialog* dialog, QBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    // accept() is virtual, so OK reaches a subclass override that copies the controls back.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addSpacing(4);
    layout->addWidget(buttons);
    return buttons;
}
