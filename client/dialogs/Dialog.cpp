#include "dialogs/Dialog.h"

void CDialog::setVisible(bool visible)
{
    if (visible && !m_initialised) {
        m_initialised = true;
        // The native window first: a dialog that places itself then knows its frame.
        create();
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}
