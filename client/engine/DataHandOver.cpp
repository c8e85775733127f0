#include "engine/DataHandOver.h"

#include <chrono>

void DataHandOver::engage(std::uint16_t command)
{
    m_engaged = m_engaged + 1;
    m_stop.reset();
    m_data.command = command;
    m_data.commandEvent.set();
}

void DataHandOver::quit()
{
    m_data.command = CMD_QUIT;
    m_data.commandEvent.set();
}

std::optional<std::int16_t> DataHandOver::lastReport() const
{
    // The data worker writes the status before the number: the number read first vouches for it.
    if (m_engaged == 0 || m_reported != m_engaged)
        return std::nullopt;
    return m_data.status.load();
}

std::uint16_t DataHandOver::nextOrder()
{
    for (;;) {
        m_data.commandEvent.wait(std::chrono::milliseconds::max());
        const std::uint16_t command = m_data.command;
        if (command == CMD_LIST || command == CMD_RETR || command == CMD_STOR) {
            m_inHand = m_engaged;
            return command;
        }
        if (command == CMD_QUIT)
            return command;
    }
}

void DataHandOver::ready()
{
    m_data.proceedEvent.reset();
    report(STATUS_LISTENING);
}

DataHandOver::Signal DataHandOver::waitForGoAhead()
{
    platform::Event* const events[] = {&m_data.proceedEvent, &m_stop, &m_data.commandEvent};
    for (;;) {
        const int woke = platform::Event::waitAny(events, std::chrono::milliseconds::max());
        if (woke == 0)
            return Signal::GoAhead;
        if (woke == 1)
            return Signal::Stop;
        if (m_data.command == CMD_QUIT)
            return Signal::Quit;
    }
}

std::optional<DataHandOver::Signal> DataHandOver::interruption()
{
    if (m_stop.test())
        return Signal::Stop;
    if (m_data.command == CMD_QUIT)
        return Signal::Quit;
    return std::nullopt;
}

void DataHandOver::report(std::int16_t status)
{
    m_data.status = status;
    m_reported = m_inHand;
    m_data.statusEvent.set();
}
