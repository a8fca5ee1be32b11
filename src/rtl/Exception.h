#pragma once

#include <QString>
#include <QByteArray>
#include <exception>

// Root of every error the tool raises. Each class reports its own name, which the
// start-up failure box prints, so every subclass overrides ClassName().
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const noexcept { return message_; }
    virtual const char* ClassName() const noexcept { return "Exception"; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// An exception in flight as the boxes and reports show it; the one place that tells
// the tool's own exceptions from others.
struct ExceptionText {
    enum class Origin {
        Tool,      // of this hierarchy
        Standard,  // another std::exception
        Unknown,   // anything else
    };
    Origin origin = Origin::Unknown;
    QString className;   // ClassName(); "std::exception" or "Exception" for the others
    QString message;     // Message(); what() of another std::exception; empty otherwise
    bool silent = false; // EAbort
};
ExceptionText Describe(std::exception_ptr error);

// Where an error goes that has no caller left to catch it, such as a view's own work
// inside the event loop: the application object installs the handler that shows it.
using ExceptionHandler = void (*)(std::exception_ptr);
void SetApplicationExceptionHandler(ExceptionHandler handler) noexcept;
void ApplicationHandleException(std::exception_ptr error) noexcept;

// The silent exception: it ends an event handler without any box.
class EAbort : public Exception {
public:
    EAbort() : Exception(QString()) {}
    const char* ClassName() const noexcept override { return "EAbort"; }
};

// An operating-system failure: "System Error.  Code: N." and the system's own text.
class EOSError : public Exception {
public:
    EOSError(int code, const QString& systemText);
    int ErrorCode() const noexcept { return code_; }
    const char* ClassName() const noexcept override { return "EOSError"; }

private:
    int code_;
};
