#include "platform/PageBuffer.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

std::size_t pageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

} // namespace

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept
{
    // Without this check, moving a buffer onto itself would unmap its own memory.
    if (this != &other) {
        release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

PageBuffer::~PageBuffer()
{
    release();
}

PageBuffer PageBuffer::commit(std::size_t bytes)
{
    PageBuffer buffer;
    const std::size_t page = pageSize();
    if (bytes == 0 || bytes > SIZE_MAX - page)
        return buffer;
    const std::size_t rounded = (bytes + page - 1) / page * page;
    // An anonymous private mapping is zero-filled and counted as committed memory at once; its
    // pages are made when first touched, by the thread that fills them. (Made here, a listing
    // buffer's hundred kilobytes cost the UI thread some 25 microseconds, where a listing of a
    // small folder touches one page.)
    void* memory = mmap(nullptr, rounded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return buffer;
    buffer.m_data = static_cast<char*>(memory);
    buffer.m_size = rounded;
    return buffer;
}

void PageBuffer::release()
{
    if (m_data)
        munmap(m_data, m_size);
    // Cleared so that a second release, or the destructor after one, does nothing.
    m_data = nullptr;
    m_size = 0;
}

} // namespace platform
