/*
 * Sets up the shared dialog frame and defers initDialog() to the first show, because a subclass
 * override cannot be reached from this base constructor.
 */
#include "hosts/HandheldDialog.h"

#include "hosts/HostDialogLayout.h"

CHandheldDialog::CHandheldDialog(const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_layout(dialogLayout(this, caption))
{
}

void CHandheldDialog::addButtonRow()
{
    m_buttons = ::addButtonRow(this, m_layout);
}

void CHandheldDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        initDialog();
    }
    QDialog::showEvent(event);
}
