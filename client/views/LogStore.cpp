/*
 * Keeps the newest 21 lines by dropping the oldest before appending.
 */
#include "views/LogStore.h"

#include <utility>

void LogStore::AddLogLine(LogLine line)
{
    if (m_logLines.size() >= MaxLines)
        m_logLines.pop_front();
    m_logLines.push_back(std::move(line));
}
