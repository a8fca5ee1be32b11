#pragma once

namespace Firebird {
class IAttachment;
class ITransaction;
}

namespace ibx {

// The client library's handle type (FB_API_HANDLE on this platform); ClientApi.h
// checks that the two agree.
using Handle = unsigned int;

// A connection and a transaction are also objects of the library's object API,
// one object behind each handle, held by a reference of their component.
using AttachmentObject = Firebird::IAttachment;
using TransactionObject = Firebird::ITransaction;

} // namespace ibx
