/*
 * Adds each step to a running time, releases the button first and types it once the interval is
 * reached, discarding the excess.
 */
#include "VC_Brp.h"

void Brp::Update(long dt)
{
    if (!m_pButton)
        return;
    if (m_pButton->IsDown())
        m_pButton->Release();
    const int64_t time = int64_t(m_intervalTime) + VCSaturate(dt);
    if (time >= m_repeatInterval)
    {
        m_intervalTime = 0;
        m_pButton->Type();
    }
    else
        m_intervalTime = VCSaturate(time);
}

void Brp::Reset()
{
    if (!m_pButton)
        return;
    m_intervalTime = 0;
    m_pButton->Release();
}
