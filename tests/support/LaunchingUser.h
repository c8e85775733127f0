#pragma once

#include <QString>

// The name of the account this process runs as (its effective user), which test servers log in
// or keep while they wait for sessions; std::runtime_error when it has none.
QString launchingUser();
