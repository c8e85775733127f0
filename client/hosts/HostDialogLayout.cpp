#include "hosts/HostDialogLayout.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QBoxLayout* dialogLayout(QDialog* dialog)
{
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    return layout;
}

QLineEdit* addLabelledEdit(QBoxLayout* layout, int id, const QString& label, const QString& text)
{
    auto* parent = layout->parentWidget();
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::number(id));
    auto* caption = new QLabel(label, parent);
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
    return edit;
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
