// A flag that reads true once: reading it clears it. Used on one thread only.
#pragma once

namespace Sys
{

class Latch
{
public:
    Latch() : m_value(false) {}

    Latch& operator=(bool value)
    {
        _Set(value);
        return *this;
    }
    operator bool() { return _Get(); }

    void _Set(bool value) { m_value = value; }
    bool _Get()
    {
        const bool value = m_value;
        m_value = false;
        return value;
    }

private:
    bool m_value;
};

} // namespace Sys
