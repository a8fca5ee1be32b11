/*
 * Turns any caught exception into displayable text by rethrowing it, and passes errors without a
 * caller to one process-wide handler.
 */
#include "rtl/Exception.h"

// message_ is declared before utf8_, so it is already filled when converted; what() points into
// utf8_.
Exception::Exception(QString message)
    : message_(std::move(message)), utf8_(message_.toUtf8())
{
}

// The system text goes in last, so a "%1" inside it stays literal.
EOSError::EOSError(int code, const QString& systemText)
    : Exception(QStringLiteral("System Error.  Code: %1.\n%2").arg(code).arg(systemText)), code_(code)
{
}

namespace {

ExceptionHandler& Handler()
{
    static ExceptionHandler handler = nullptr;
    return handler;
}

} // namespace

void SetApplicationExceptionHandler(ExceptionHandler handler) noexcept
{
    Handler() = handler;
}

void ApplicationHandleException(std::exception_ptr error) noexcept
{
    // Without a handler the error is dropped; a handler that throws ends the process.
    if (ExceptionHandler handler = Handler())
        handler(error);
}

ExceptionText Describe(std::exception_ptr error)
{
    ExceptionText text;
    // Exception derives from std::exception, so its catch must come first.
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        text.origin = ExceptionText::Origin::Tool;
        text.className = QString::fromLatin1(e.ClassName());
        text.message = e.Message();
        text.silent = dynamic_cast<const EAbort*>(&e) != nullptr;
    } catch (const std::exception& e) {
        text.origin = ExceptionText::Origin::Standard;
        text.className = QStringLiteral("std::exception");
        text.message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text.className = QStringLiteral("Exception");
    }
    return text;
}
