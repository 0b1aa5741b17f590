#pragma once
// The class library's exception class, and the rule that no exception crosses the event loop.
#include <functional>
#include <stdexcept>
#include <string>

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& message) : std::runtime_error(message) {}
    std::string Message() const { return what(); }
};

// Raised when a graphic object is asked for something its state forbids (an image of the
// wrong size for an image list, ...).
class EInvalidOperation : public Exception {
public:
    using Exception::Exception;
};

// A picture that cannot be read: a malformed or unsupported bitmap, or a file whose extension
// names no picture format.
class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

// Called with every exception that escapes a handler. The application installs its
// standard exception box here; until then the message goes to standard error.
using ExceptionSink = std::function<void(const std::exception&)>;
void SetExceptionSink(ExceptionSink sink);

// Runs one handler call (OnClick, OnTimer, Paint, form creation, ...). An exception that
// escapes it goes to the exception sink and the caller goes on.
void RunHandler(const std::function<void()>& handler);
