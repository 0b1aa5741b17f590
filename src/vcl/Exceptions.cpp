/*
 * Catches exceptions that escape event handlers and passes each one to the installed sink; with no
 * sink set, or when the sink throws, the message goes to standard error.
 */
#include "Exceptions.h"

#include <cstdio>

namespace {
ExceptionSink& Sink() {
    static ExceptionSink sink;
    return sink;
}

void Report(const std::exception& e) {
    try {
        if (Sink()) {
            Sink()(e);
            return;
        }
    } catch (...) {
        // The box itself failed; the message still goes somewhere.
    }
    std::fprintf(stderr, "%s\n", e.what());
}
}  // namespace

void SetExceptionSink(ExceptionSink sink) {
    Sink() = std::move(sink);
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        Report(e);
    } catch (...) {
        // Objects not derived from std::exception carry no message, so a fixed one is reported.
        Report(Exception("Unknown exception"));
    }
}
