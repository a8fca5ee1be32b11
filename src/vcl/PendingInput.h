#pragma once

namespace vcl {

// Delivers whatever input queued up while a long command held the event loop, and
// drops it: a click made during a copy must not start another one afterwards.
void DiscardPendingInput();

} // namespace vcl
