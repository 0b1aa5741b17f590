#include "Exceptions.h"

#include <cstdio>

namespace {
ExceptionSink& Sink() {
    static ExceptionSink sink;
    return sink;
}
}  // namespace

void SetExceptionSink(ExceptionSink sink) {
    Sink() = std::move(sink);
}

void RunHandler(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        if (Sink()) {
            Sink()(e);
        } else {
            std::fprintf(stderr, "%s\n", e.what());
        }
    }
}
