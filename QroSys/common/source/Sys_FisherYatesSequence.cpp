#include "Sys_FisherYatesSequence.h"

#include "Sys_Debug.h"
#include "os/os.h"

#include <utility>

namespace Sys
{

void FisherYatesSequence::Init(unsigned int numElements, unsigned int cycles, int reshuffleOnTheGo)
{
    Quit();
    // m_next counts down from N*C - 1, which must exist and fit in 32 bits.
    const u64 count = static_cast<u64>(numElements) * cycles;
    SYS_ASSERT(count != 0 && count <= 0xFFFFFFFFu, "Invalid sequence of %u elements in %u cycles",
               numElements, cycles);
    if (count == 0 || count > 0xFFFFFFFFu)
        return;

    const u32 n = numElements;
    const u32 total = static_cast<u32>(count);
    m_numElements = n;
    m_cycles = cycles;
    m_reshuffle = reshuffleOnTheGo;
    m_elements.resize(total);
    m_next = total - 1;

    for (u32 c = 0; c < cycles; ++c)
    {
        u32* block = &m_elements[static_cast<size_t>(c) * n];
        for (u32 i = 0; i < n; ++i)
            block[i] = i;
        for (u32 k = n; k > 1;)
        {
            const u32 j = static_cast<u32>(OSRand()) % k;
            --k;
            std::swap(block[k], block[j]);
        }
    }

    // Each block's first entry must differ from the entry before it (the last block wraps to
    // the first one). The entry N/2 behind it is unequal, as a block holds every number once.
    if (n > 1 && cycles > 1)
    {
        for (u32 c = 0; c < cycles; ++c)
        {
            const size_t last = static_cast<size_t>(c) * n + n - 1;
            const size_t first = (static_cast<size_t>(c + 1) * n) % total;
            if (m_elements[last] == m_elements[first])
                std::swap(m_elements[first], m_elements[first + n / 2]);
        }
    }
}

u32 FisherYatesSequence::GetNext()
{
    SYS_ASSERT(!m_elements.empty(), "Sequence is not initialised");
    if (m_elements.empty())
        return 0;

    if (m_reshuffle)
    {
        const u32 j = m_next != 0 ? static_cast<u32>(OSRand()) % m_next : 0;
        std::swap(m_elements[m_next], m_elements[j]);
    }
    const u32 value = m_elements[m_next];
    m_next = m_next != 0 ? m_next - 1 : static_cast<u32>(m_elements.size() - 1);
    return value;
}

u32 FisherYatesSequence::GetAt(unsigned int index) const
{
    SYS_ASSERT(index < m_elements.size(), "Sequence index %u out of bounds", index);
    return index < m_elements.size() ? m_elements[index] : 0;
}

void FisherYatesSequence::Quit()
{
    std::vector<u32>().swap(m_elements);
    m_numElements = 0;
    m_cycles = 0;
    m_next = 0;
    m_reshuffle = 0;
}

} // namespace Sys
