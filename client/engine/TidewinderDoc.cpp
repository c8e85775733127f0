#include "engine/TidewinderDoc.h"

#include "hosts/DefaultHosts.h"
#include "hosts/HostStore.h"

CTidewinderDoc::CTidewinderDoc() = default;

CTidewinderDoc::~CTidewinderDoc() = default;

bool CTidewinderDoc::OnNewDocument(const DocumentContext& context)
{
    m_context.emplace(context);
    LoadHosts(m_hostList, context.device, context.appFolder);
    if (m_hostList.empty())
        SeedDefaultHosts(m_hostList, context.defaultMail);
    return true;
}

void CTidewinderDoc::OnCloseDocument()
{
    if (m_context)
        SaveHosts(m_hostList, m_context->device, m_context->appFolder);
    ClearHosts(m_hostList);
}
