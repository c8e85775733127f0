#include "views/TidewinderView.h"

#include "engine/TidewinderDoc.h"
#include "shell/TidewinderApp.h"

namespace {

constexpr int WelcomeStringId = 133;

} // namespace

CTidewinderView::CTidewinderView(CTidewinderDoc& document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void CTidewinderView::OnInitialUpdate()
{
    theApp()->ShowStatusId(WelcomeStringId);
    m_document.ShowLoadNotice(this);
}
