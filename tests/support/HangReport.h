#pragma once

#include <chrono>

// CTest kills a test that hangs without a word of where it stood. Once a test has run for
// `limit`, this prints the stack of every thread (gdb attaches for it), then aborts: a hang that
// shows up once in a hundred runs is then found from that one run's output. Call it once, after
// GoogleTest is initialised; each test's time counts from its own start (an alarm, SIGALRM).
void reportHangsAfter(std::chrono::seconds limit);
