#pragma once

// Runs each test body against a fresh real server of each kind, with the engine test rig aimed
// at it (FtpServerFixture.h says how the servers are chosen).

#include "EngineRig.h"

#include "support/FtpServerFixture.h"

class ServerRigTest : public FtpServerTest {
protected:
    void SetUp() override
    {
        FtpServerTest::SetUp();
        if (IsSkipped())
            return;
        m_rig.aimAt(ftpServer().port(), ftpServer().user(), ftpServer().password());
    }

    EngineRig m_rig;
};
