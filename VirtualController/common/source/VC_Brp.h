// A button repeater: while one of its inputs is held, types its button once every interval
// and keeps it released in between.
#pragma once

#include "VC_Button.h"

class Brp
{
public:
    Brp() = default;
    Brp(int32_t buttonID, int32_t repeatInterval, int32_t intervalTime, int32_t numSlots)
        : m_buttonID(buttonID), m_repeatInterval(repeatInterval), m_intervalTime(intervalTime),
          m_numSlots(numSlots)
    {
    }

    Button* GetButton() const { return m_pButton; }
    int32_t GetButtonID() const { return m_buttonID; }
    // In 1/4096 s.
    int32_t GetRepeatInterval() const { return m_repeatInterval; }
    int32_t GetIntervalTime() const { return m_intervalTime; }
    int32_t GetNumSlots() const { return m_numSlots; }
    Brp* GetNext() const { return m_pNext; }
    const char* GetName() const { return m_pName; }
    Slot* GetSlot(long i) const { return i >= 0 && i < m_numSlots ? m_pSlots + i : nullptr; }

    void SetButton(Button* button) { m_pButton = button; }
    void SetNext(Brp* next) { m_pNext = next; }
    void SetName(const char* name) { m_pName = name; }
    void SetSlots(Slot* slots) { m_pSlots = slots; }

    // One step of a hold; the first press comes one full interval after the hold began. A
    // repeater without a button does nothing.
    void Update(long dt);
    // Running time 0 and the button released.
    void Reset();

private:
    Button* m_pButton = nullptr;
    int32_t m_buttonID = 0;
    int32_t m_repeatInterval = 0;
    int32_t m_intervalTime = 0;
    int32_t m_numSlots = 0;
    Brp* m_pNext = nullptr;
    Slot* m_pSlots = nullptr;
    const char* m_pName = nullptr;
};
