#include "engine/TidewinderDoc.h"

#include "shell/TidewinderApp.h"

namespace {

constexpr int WelcomeStringId = 133;

} // namespace

CTidewinderDoc::CTidewinderDoc() = default;

CTidewinderDoc::~CTidewinderDoc() = default;

bool CTidewinderDoc::OnNewDocument()
{
    theApp()->ShowStatusId(WelcomeStringId);
    return true;
}

void CTidewinderDoc::OnCloseDocument()
{
}
