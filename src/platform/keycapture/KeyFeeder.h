#pragma once

namespace platform {

// A source of key events for the dispatcher. It starts watching when constructed and stops when
// destroyed; it never consumes an event.
class KeyFeeder
{
  public:
    virtual ~KeyFeeder();
    virtual const char* name() const = 0;
};

} // namespace platform
