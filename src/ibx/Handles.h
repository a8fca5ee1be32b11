#pragma once

namespace ibx {

// The client library's handle type (FB_API_HANDLE on this platform); ClientApi.h
// checks that the two agree.
using Handle = unsigned int;

} // namespace ibx
