// The data worker on its own, driven through the hand-over as the control worker drives it.
#include "engine/DataWorker.h"
#include "engine/ConnectionBlock.h"
#include "engine/DataHandOver.h"
#include "framework/StatusSink.h"
#include "platform/DeviceMemory.h"
#include "support/TempDevice.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

class SilentStatus : public StatusSink {
public:
    void ShowStatus(const QString&, bool) override {}
    void ShowStatusId(int) override {}
    void PlayCue(int) override {}
};

// Ends the worker's thread however the test leaves, so that its destructor does not wait for ever.
struct QuitOnExit {
    DataHandOver& handOver;
    ~QuitOnExit() { handOver.quit(); }
};

TEST(DataWorker, GivesBackATransferThatIsStoppedBeforeItLooksAtIt)
{
    TempDevice device;
    platform::DeviceMemory memory(device.device());
    SilentStatus status;
    const platform::Endpoint loopback = platform::Endpoint::ipv4(0x7f000001, 0);
    ConnectionBlock data;
    data.address = loopback;
    data.request.buffer = platform::PageBuffer::commit(65536);
    data.request.length = 65536;
    // A listing is handed over and stopped at once, before the worker's thread has even run:
    // the Stop must not take the place of the transfer, which would then never be given back.
    DataHandOver handOver(data);
    handOver.engage(CMD_LIST);
    handOver.stop();

    DataWorker worker(data, handOver,
                      {.status = status,
                       .memory = memory,
                       .kernelModeSwitch = nullptr,
                       .connectionWait = 1000ms,
                       .stallWait = 1000ms,
                       .socketBuffer = 65536,
                       .unsentLimit = 65536},
                      loopback);
    const QuitOnExit quit{handOver};
    worker.start();
    std::optional<std::int16_t> report = STATUS_LISTENING;
    while (report == STATUS_LISTENING) {
        ASSERT_TRUE(handOver.reportEvent().wait(5000ms)) << "the stopped transfer was never given back";
        report = handOver.lastReport();
    }
    EXPECT_EQ(report, STATUS_FAILED);
}

} // namespace
