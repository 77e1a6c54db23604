// What the picture quiz shows its picture on: an asynchronous object that takes a texture, a
// place and size in screen pixels and a reveal phase from 0 (coarsest) to 1 (full detail).
// Main thread only.
#pragma once

#include "Sys_AsyncObject.h"

#include "OgreTexture.h"

namespace Game
{
class WhatsThatDisplay : public Sys::AsyncObject
{
public:
    ~WhatsThatDisplay() override {}

    virtual int GetVisible() = 0;
    virtual void SetTexture(Ogre::TexturePtr texture) = 0;
    virtual void SetVisible(int visible) = 0;
    virtual void SetPosition(unsigned int x, unsigned int y) = 0;
    virtual void SetSize(unsigned int width, unsigned int height) = 0;
    // 0.0 to 1.0.
    virtual void SetPhase(float phase) = 0;
    virtual void Update(float seconds) = 0;
};
} // namespace Game
