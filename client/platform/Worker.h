#pragma once

#include <functional>
#include <thread>

namespace platform {

// Starts a worker thread at the lowest scheduling priority the system allows
// (a hint only: the program does not rely on it).
std::thread startWorker(std::function<void()> body);

} // namespace platform
