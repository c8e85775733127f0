#pragma once

#include <cstdint>

// Set while the program itself changes a tree's selection (after a listing, a refresh, while a
// tree is rebuilt): the selection handlers then show no status text and the remote one changes
// no folder, so that such selections start no requests. Read and written on the UI thread only.
extern std::int32_t g_quietSelection;
