#include "engine/TidewinderDoc.h"

#include "hosts/DefaultHosts.h"
#include "hosts/HostStore.h"
#include "platform/Device.h"
#include "shell/TidewinderApp.h"

CTidewinderDoc::CTidewinderDoc() = default;

CTidewinderDoc::~CTidewinderDoc() = default;

bool CTidewinderDoc::OnNewDocument()
{
    const CTidewinderApp& app = *theApp();
    LoadHosts(m_hostList, platform::Device::current(), app.AppFolder);
    if (m_hostList.empty())
        SeedDefaultHosts(m_hostList, app.settings.Mail);
    return true;
}

void CTidewinderDoc::OnCloseDocument()
{
    SaveHosts(m_hostList, platform::Device::current(), theApp()->AppFolder);
    ClearHosts(m_hostList);
}
