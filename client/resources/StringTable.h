#pragma once

#include "resources/StringIds.h"

#include <QString>

// The client's texts by their string-table id. An id without a text gives an empty text.
QString loadString(int id);
