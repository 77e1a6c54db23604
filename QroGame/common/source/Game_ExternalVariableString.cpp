#include "Game_ExternalVariableString.h"

#include "Sys_Debug.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace Game
{
ExternalVariableString::ExternalVariableString(const char* name, const char* description,
                                               const char* defaultValue)
    : Sys::ExternalVariableBase(name, description), m_value(defaultValue ? defaultValue : "")
{
}

int ExternalVariableString::SetValue(const char* text)
{
    const char* value = text ? text : "";
    if (m_value == value)
        return 0;
    m_value = value;
    return 1;
}

std::vector<float> SplitTunedNumbers(const ExternalVariableString& variable, size_t capacity)
{
    // The text as the buffer holds it: at most one character short of its size.
    char text[TUNED_LIST_TEXT_SIZE];
    std::strncpy(text, variable.GetValue().c_str(), sizeof text - 1);
    text[sizeof text - 1] = '\0';
    std::vector<float> numbers;
    size_t leftOver = 0;
    char* save = nullptr;
    for (char* token = strtok_r(text, ", ", &save); token; token = strtok_r(nullptr, ", ", &save))
    {
        if (numbers.size() == capacity)
        {
            ++leftOver;
            continue;
        }
        const float value = static_cast<float>(std::strtod(token, nullptr));
        // A number the game cannot compare with (not a number, infinite) counts as 0.
        numbers.push_back(std::isfinite(value) ? value : 0.0f);
    }
    if (leftOver > 0)
        SYS_USERBREAK("tunable %s: %u value(s) beyond the %u it holds are left unread", variable.GetName(),
                      static_cast<unsigned int>(leftOver), static_cast<unsigned int>(capacity));
    return numbers;
}
} // namespace Game
