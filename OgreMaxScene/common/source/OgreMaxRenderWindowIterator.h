// The render windows of a scene load; only render textures use them.
#pragma once

namespace Ogre
{
class RenderWindow;
}

namespace OgreMax
{
class OgreMaxRenderWindowIterator
{
public:
    virtual ~OgreMaxRenderWindowIterator() {}
    // Positions on the first window; false when there is none.
    virtual bool Start() = 0;
    virtual Ogre::RenderWindow* GetCurrent() = 0;
    // Advances; false when past the end.
    virtual bool MoveNext() = 0;
};

// Visits one window once (or none when it is null).
class OgreMaxOneRenderWindow : public OgreMaxRenderWindowIterator
{
public:
    explicit OgreMaxOneRenderWindow(Ogre::RenderWindow* window)
        : renderWindow(window), iterationEnabled(false)
    {
    }

    bool Start() override
    {
        iterationEnabled = renderWindow != nullptr;
        return iterationEnabled;
    }
    Ogre::RenderWindow* GetCurrent() override
    {
        if (!iterationEnabled)
            return nullptr;
        iterationEnabled = false;
        return renderWindow;
    }
    bool MoveNext() override
    {
        iterationEnabled = false;
        return false;
    }

private:
    Ogre::RenderWindow* renderWindow;
    bool iterationEnabled;
};
} // namespace OgreMax
