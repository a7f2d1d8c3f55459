// Owner of one buffer from the C heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

class CMemAlloc {
public:
    CMemAlloc() = default;
    virtual ~CMemAlloc() { std::free(m_pBuffer); }
    CMemAlloc(const CMemAlloc&) = delete;
    CMemAlloc& operator=(const CMemAlloc&) = delete;

    // A new zero-filled buffer in place of the old one; false (and no buffer) when memory runs out.
    bool Allocate(uint64_t size)
    {
        Free();
        if (size == 0 || size > SIZE_MAX)
            return false;
        m_pBuffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
        return m_pBuffer != nullptr;
    }
    void Free()
    {
        std::free(m_pBuffer);
        m_pBuffer = nullptr;
    }
    uint8_t* Get() const { return m_pBuffer; }

private:
    uint8_t* m_pBuffer = nullptr;
};
