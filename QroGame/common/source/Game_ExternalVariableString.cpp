#include "Game_ExternalVariableString.h"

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
} // namespace Game
