#pragma once

#include "rtl/Exception.h"

// Misuse of a data set: a missing field, moving a closed data set, running a
// statement on an open one.
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const noexcept override { return "EDatabaseError"; }
};
