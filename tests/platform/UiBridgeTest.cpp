/*
 * Checks on which thread, and in which order, calls handed to the UI thread run. The thread
 * running the tests plays the UI thread: queued calls wait until it processes events, so a test
 * can look at the state before and after. The workers and the queued calls hold references to a
 * test's locals, so each worker is joined and its calls are run before the test returns.
 */
#include "platform/UiBridge.h"

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace ui = platform::ui;
using namespace std::chrono_literals;

namespace {

// Runs the UI thread's event loop until `done` holds.
void processEventsUntil(const std::atomic<bool>& done)
{
    while (!done.load()) {
        // Returns once nothing is pending, with 10 ms as the limit for a busy queue; the sleep
        // below keeps the loop from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(1ms);
    }
}

} // namespace

TEST(UiBridge, PostFromAWorkerRunsOnTheUiThread)
{
    QThread* const uiThread = QThread::currentThread();
    ASSERT_TRUE(ui::onUiThread());
    std::atomic<bool> done{false};
    QThread* ranOn = nullptr;
    bool workerOnUiThread = true;
    std::thread worker([&] {
        workerOnUiThread = ui::onUiThread();
        ui::post([&] {
            ranOn = QThread::currentThread();
            // Set last, so ranOn is already written when the waiting loop sees done.
            done = true;
        });
    });
    processEventsUntil(done);
    worker.join();
    EXPECT_FALSE(workerOnUiThread);
    EXPECT_EQ(ranOn, uiThread);
}

TEST(UiBridge, PostOnTheUiThreadIsQueued)
{
    int calls = 0;
    ui::post([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(UiBridge, InOrderKeepsTheCallOrderBetweenAWorkerAndTheUiThread)
{
    QThread* const uiThread = QThread::currentThread();
    std::vector<int> order;
    bool allOnUiThread = true;
    auto record = [&](int n) {
        // n is copied because record's parameter is gone by the time the call runs; the other
        // captures outlive it.
        return [&, n] {
            allOnUiThread = allOnUiThread && QThread::currentThread() == uiThread;
            order.push_back(n);
        };
    };
    std::atomic<bool> queued{false};
    std::thread worker([&] {
        for (int n = 1; n <= 50; ++n)
            ui::inOrder(record(n));
        queued = true;
    });
    // Waits without processing events, since doing so would run the calls early and spoil the
    // check that order is still empty.
    while (!queued.load())
        std::this_thread::sleep_for(1ms); // the worker's calls are queued, none has run yet
    worker.join();
    EXPECT_TRUE(order.empty());

    // On the UI thread: queued behind the worker's calls, not running them inside this one.
    ui::inOrder(record(51));
    EXPECT_TRUE(order.empty());
    QCoreApplication::processEvents();
    std::vector<int> expected;
    for (int n = 1; n <= 51; ++n)
        expected.push_back(n);
    EXPECT_EQ(order, expected);

    ui::inOrder(record(52)); // nothing queued: at once
    expected.push_back(52);
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allOnUiThread);
}

TEST(UiBridge, InOrderCallsFromAWorkerRunWhenTheUiThreadProcessesEvents)
{
    std::vector<int> order;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ui::inOrder([&] { order.push_back(1); });
        ui::post([&] { // a post made later runs later
            order.push_back(2);
            done = true;
        });
    });
    // done comes from the second call, so if that one overtook the first, order would begin with
    // 2.
    processEventsUntil(done);
    worker.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
