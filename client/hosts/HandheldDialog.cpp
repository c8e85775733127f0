#include "hosts/HandheldDialog.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QVBoxLayout>

CHandheldDialog::CHandheldDialog(const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_layout(new QVBoxLayout(this))
{
    setWindowTitle(caption);
    // The handheld's dialog templates are laid out in 8-point Tahoma.
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_layout->setContentsMargins(2, 4, 2, 4);
    m_layout->setSpacing(4);
}

void CHandheldDialog::addButtonRow()
{
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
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
