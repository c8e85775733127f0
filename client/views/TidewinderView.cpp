#include "views/TidewinderView.h"

#include "framework/StatusSink.h"
#include "resources/StringIds.h"

CTidewinderView::CTidewinderView(CTidewinderDoc& document, StatusSink& status, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
    , m_status(status)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void CTidewinderView::OnInitialUpdate()
{
    m_status.ShowStatusId(IDS_WELCOME);
}
