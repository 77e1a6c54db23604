// Turns the identifier of a token into its replacement text for one four-character code.
#pragma once

namespace Base
{
class TokenReplacerAdapter
{
public:
    virtual ~TokenReplacerAdapter() {}
    // id: the identifier's idLength characters (not terminated). Sets *text and *textLength to
    // the replacement, which must stay valid until the replacement has been copied.
    virtual void GetToken(const char* id, int idLength, const char** text, int* textLength) = 0;
};
} // namespace Base
