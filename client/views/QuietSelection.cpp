/*
 * Starts at 1, so handlers stay quiet until it is cleared.
 */
#include "views/QuietSelection.h"

std::int32_t g_quietSelection = 1;
