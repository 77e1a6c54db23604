// The minigame base and its registry. Each minigame registers itself through one static
// descriptor naming its identifier, its content folder and its resource group; the start-up
// registers every folder from this registry. The base's own operations arrive with the
// minigame framework.
#pragma once

#include "Game_Options.h"

namespace Game
{
class MiniGame
{
public:
    class Descriptor
    {
    public:
        // Puts itself at the head of the registry: the most recently constructed comes first.
        // The texts are not copied; `location` may be null (no folder of its own).
        Descriptor(Options::MiniGames id, const char* location, const char* groupName);
        // Takes itself out of the registry.
        ~Descriptor();

        Descriptor(const Descriptor&) = delete;
        Descriptor& operator=(const Descriptor&) = delete;

        // The first registered descriptor, or null.
        static Descriptor* GetHead() { return ms_head; }
        Descriptor* GetNext() const { return m_next; }
        Options::MiniGames GetID() const { return m_id; }
        const char* GetResourceGroupLocation() const { return m_location; }
        const char* GetResourceGroupName() const { return m_groupName; }

    private:
        Options::MiniGames m_id;
        const char* m_location;
        const char* m_groupName;
        Descriptor* m_next;

        // Descriptors are statics of the minigames' files: constant-initialised, so the
        // registry exists before any of them registers.
        static inline Descriptor* ms_head = nullptr;
    };
};
} // namespace Game
