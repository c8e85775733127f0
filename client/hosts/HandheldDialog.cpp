#include "hosts/HandheldDialog.h"

#include "hosts/HostDialogLayout.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QFont>
#include <QPushButton>

CHandheldDialog::CHandheldDialog(const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_layout(dialogLayout(this))
{
    setWindowTitle(caption);
    // The handheld's dialog templates are laid out in 8-point Tahoma.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
}

void CHandheldDialog::addButtonRow()
{
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_layout->addWidget(m_buttons);
}

void CHandheldDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        initDialog();
    }
    QDialog::showEvent(event);
}
