// The string tunable: a named text value that tuning files set by name.
#pragma once

#include "Sys_ExternalVariable.h"

#include <string>

namespace Game
{
class ExternalVariableString final : public Sys::ExternalVariableBase
{
public:
    // Registers the variable for the program's life; the default text is copied.
    ExternalVariableString(const char* name, const char* description, const char* defaultValue);

    const char* GetType() const override { return "STRING"; }
    // Stores the text when it differs byte for byte; 1 on a change, else 0. Null counts as "".
    int SetValue(const char* text) override;

    operator const char*() const { return m_value.c_str(); }
    operator const std::string&() const { return m_value; }
    const std::string& GetValue() const { return m_value; }

private:
    std::string m_value;
};
} // namespace Game
