#include "hosts/HostDialogLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

QBoxLayout* dialogLayout(QDialog* dialog, const QString& caption)
{
    dialog->setWindowTitle(caption);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    return layout;
}

void addLabelled(QBoxLayout* layout, int id, const QString& label, QWidget* control, int stretch)
{
    control->setObjectName(QString::number(id));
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
    dialog->resize(240, std::min(dialog->sizeHint().height(), 320));
}

QPushButton* addOkButton(QDialog* dialog, QBoxLayout* layout)
{
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addSpacing(4);
    layout->addLayout(row);
    return ok;
}
