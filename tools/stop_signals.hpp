// stop_signals.hpp -- SIGINT and SIGTERM ask the run to stop; a second one ends it at once.
#pragma once

#include <functional>
#include <thread>

namespace mp3summary {

// Installs the handlers without SA_RESTART, so a wait for the list of paths returns.
void installStopSignals();

// 0 until a stop signal came; then its number.
int stopSignal();

// A thread that never takes a stop signal, so that the signal interrupts the
// main thread and no other. Throws what std::thread throws.
std::thread startThreadWithoutStopSignals(std::function<void()> body);

}  // namespace mp3summary
