#pragma once

namespace ibx {

// The client library's handle type (FB_API_HANDLE on this platform); ClientApi.h
// checks that the two agree.
using Handle = unsigned int;

// A query or statement that runs on a connection and a transaction; they close it
// before they end. Closing must not throw.
class DataSetLink {
public:
    virtual void CloseForEnd() noexcept = 0;

protected:
    ~DataSetLink() = default;
};

} // namespace ibx
