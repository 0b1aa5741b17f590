#pragma once
// Streams: a position over bytes that can be read, written and sized.
#include <cstdint>
#include <vector>

#include "Exceptions.h"
#include "Types.h"

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

// A stream ran out of bytes in ReadBuffer.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

class TStream : public TObject {
public:
    // Read and Write move the position and return how many bytes they moved.
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    // The new position; a position outside 0 to the size is clamped into it.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
    virtual std::int64_t GetSize() const = 0;
    virtual void SetSize(std::int64_t size) = 0;

    std::int64_t GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
    // Reads exactly count bytes or throws EReadError.
    void ReadBuffer(void* buffer, std::int64_t count);
};

class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t GetSize() const override { return static_cast<std::int64_t>(bytes_.size()); }
    // Keeps the bytes that fit; new bytes are 0. The position stays within the new size.
    void SetSize(std::int64_t size) override;

    void Clear() { SetSize(0); }
    const std::uint8_t* Memory() const { return bytes_.data(); }
    std::uint8_t* Memory() { return bytes_.data(); }

private:
    std::vector<std::uint8_t> bytes_;
    std::int64_t position_ = 0;
};
