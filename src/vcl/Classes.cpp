/*
 * Implements the memory stream: a byte vector with a position, where reads stop at the end, writes
 * past the end grow the vector, and seeks and resizes keep the position between 0 and the size.
 * ReadBuffer turns any stream's Read into an all-or-nothing read.
 */
#include "Classes.h"

#include <algorithm>
#include <cstring>

void TStream::ReadBuffer(void* buffer, std::int64_t count) {
    if (count > 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t available = GetSize() - position_;
    // With size 10, position 8 and count 5, available is 2 and n is 2; a negative count reads
    // nothing and leaves the position where it was.
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(available, 0));
    if (n > 0)
        std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
    if (count <= 0)
        return 0;
    if (position_ + count > GetSize())
        bytes_.resize(static_cast<size_t>(position_ + count));
    std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
    const std::int64_t base = origin == soBeginning ? 0
                              : origin == soCurrent ? position_
                                                    : GetSize();
    position_ = std::clamp<std::int64_t>(base + offset, 0, GetSize());
    return position_;
}

void TMemoryStream::SetSize(std::int64_t size) {
    bytes_.resize(static_cast<size_t>(std::max<std::int64_t>(size, 0)));
    position_ = std::min(position_, GetSize());
}
