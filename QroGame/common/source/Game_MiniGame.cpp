#include "Game_MiniGame.h"

namespace Game
{
MiniGame::Descriptor::Descriptor(Options::MiniGames id, const char* location, const char* groupName)
    : m_id(id), m_location(location), m_groupName(groupName), m_next(ms_head)
{
    ms_head = this;
}

MiniGame::Descriptor::~Descriptor()
{
    for (Descriptor** link = &ms_head; *link; link = &(*link)->m_next)
    {
        if (*link == this)
        {
            *link = m_next;
            break;
        }
    }
}
} // namespace Game
