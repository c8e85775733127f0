/*
 * Runs the main dialog on the real system context and turns its result into the exit code.
 */
#include "GangwayApp.h"

#include "GangwayDlg.h"

namespace gangway {

CGangwayApp::CGangwayApp(QStringList arguments)
    : m_arguments(std::move(arguments))
{
}

int CGangwayApp::InitInstance()
{
    CGangwayDlg dialog(GangwayContext::system(m_arguments));
    return dialog.DoModal() == QDialog::Accepted ? 0 : 1;
}

} // namespace gangway
