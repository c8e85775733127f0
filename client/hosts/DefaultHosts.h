#pragma once

#include "hosts/HostProfile.h"

#include <QString>

// Appends the seven ready-made public servers, each with user "anonymous" and a copy of
// `mail` as its password.
void SeedDefaultHosts(HostList& list, const QString& mail);
