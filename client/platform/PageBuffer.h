#pragma once

#include <cstddef>

namespace platform {

// Whole pages of committed, zero-filled memory.
// Ownership moves between threads by handing the object over; release is explicit,
// and a buffer that still holds memory when it is destroyed releases it then.
class PageBuffer {
public:
    PageBuffer() = default;
    PageBuffer(PageBuffer&& other) noexcept;
    PageBuffer& operator=(PageBuffer&& other) noexcept;
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer();

    // Commits at least `bytes` bytes (rounded up to whole pages); an empty buffer on failure.
    static PageBuffer commit(std::size_t bytes);

    void release();

    char* data() const { return m_data; }
    std::size_t size() const { return m_size; } // the committed size, whole pages
    explicit operator bool() const { return m_data != nullptr; }

private:
    char* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace platform
