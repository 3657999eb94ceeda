// Where the HTML goes as it is written: the writer fills a block of bounded
// size and hands over each full block, so no client has to hold the whole
// result unless it needs it in one piece.
#pragma once

#include <cstddef>

#include "html/byte_buffer.h"

/// Receives the HTML block by block, in order. A block is only valid during
/// the call.
class ByteSink {
public:
    virtual void write(const char* data, std::size_t size) = 0;

protected:
    ~ByteSink() = default;
};

/// Collects every block into one buffer, for the clients that need the whole
/// HTML at once (the public API's string, the clipboard).
class BufferSink final : public ByteSink {
public:
    explicit BufferSink(ByteBuffer& out) : out_(out) {}
    void write(const char* data, std::size_t size) override { out_.append(data, size); }

private:
    ByteBuffer& out_;
};
