// Hands out the numbers 0 to N-1 in shuffled order, in C shuffled blocks of N, without the
// same number twice in a row where blocks meet. Draws come from the program's one random
// generator (OSRand), so an unseeded run draws the same sequences every time. One thread.
#pragma once

#include "os/os_types.h"

#include <vector>

namespace Sys
{

class FisherYatesSequence
{
public:
    // Builds numElements x cycles entries. Zero elements or cycles (or more entries than the
    // index can count) are reported and leave the sequence empty. With reshuffleOnTheGo each
    // draw picks at random among the entries not yet drawn in this pass.
    void Init(unsigned int numElements, unsigned int cycles, int reshuffleOnTheGo);
    // The next number; an empty sequence reports and answers 0.
    u32 GetNext();
    // The stored entry at index; outside the entries it reports and answers 0.
    u32 GetAt(unsigned int index) const;
    // Frees the entries; the sequence is empty until the next Init.
    void Quit();

    u32 GetNumElements() const { return m_numElements; }
    u32 GetCycles() const { return m_cycles; }

private:
    u32 m_numElements = 0;
    u32 m_cycles = 0;
    std::vector<u32> m_elements; // block c holds entries c*N to c*N + N - 1
    u32 m_next = 0;              // handed out next; entries go from the last down to the first
    int m_reshuffle = 0;
};

} // namespace Sys
