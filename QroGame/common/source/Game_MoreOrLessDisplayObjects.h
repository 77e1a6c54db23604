// Up to a collection's worth of copies of one picture, laid out at random in a box of the
// screen and drawn after a render-queue group as screen-space quads from one dynamic vertex
// buffer, with one draw call. After Init the pictures appear one by one, at most one more per
// update, all of them by the given time. The layout follows the box when it moves or changes
// size. Loads and unloads at once. Main thread only (drawing in the engine's render-queue
// callbacks).
#pragma once

#include "Sys_AsyncObject.h"
#include "Sys_Bitfield.h"

#include "OgreColourValue.h"
#include "OgreHardwareVertexBuffer.h"
#include "OgreMaterial.h"
#include "OgreRenderOperation.h"
#include "OgreRenderQueueListener.h"
#include "OgreTexture.h"

namespace Ogre
{
class SceneManager;
class VertexData;
} // namespace Ogre

namespace Game
{
class MoreOrLessDisplayObjects : public Sys::AsyncObject, public Ogre::RenderQueueListener
{
public:
    enum Flag
    {
        F_VISIBLE = 0,
        F_REGISTERED = 1, // registered as render-queue listener
        F_INITIALISED = 2
    };

    static constexpr const char* SOURCE_MATERIAL = "Game/Pointer/Material";
    static constexpr const char* MATERIAL_NAME = "Game/MoreOrLess/DisplayObjects/Material";
    // Neither side of a picture is drawn larger than this, in pixels.
    static constexpr float MAX_PICTURE_SIZE = 128.0f;
    static constexpr unsigned int VERTICES_PER_PICTURE = 6;
    static constexpr unsigned int VERTEX_SIZE = 5 * sizeof(float);

    // Clones the pointer's material (found in any group) for the pictures; throws the engine's
    // item-not-found exception naming it when there is none.
    explicit MoreOrLessDisplayObjects(Ogre::SceneManager* sceneManager);
    ~MoreOrLessDisplayObjects() override;

    MoreOrLessDisplayObjects(const MoreOrLessDisplayObjects&) = delete;
    MoreOrLessDisplayObjects& operator=(const MoreOrLessDisplayObjects&) = delete;

    // Lays out `numObjects` copies of `texture` in the current box; none is drawn yet. A
    // picture of no width or height, or no texture, is not drawn at all.
    void Init(Ogre::TexturePtr texture, float maxTime, unsigned int numObjects);
    // One more picture when the time has come for it.
    void Update(float dt);
    void Quit();

    void SetVisible(int visible);
    void SetPosition(int x, int y);
    void SetSize(unsigned int width, unsigned int height);
    void SetRenderQueueGroup(unsigned char group);
    void SetBackgroundColor(const Ogre::ColourValue& colour) { m_backgroundColor = colour; }

    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                            bool& skipThisInvocation) override;
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                          bool& repeatThisInvocation) override;

    // The drawn size of a picture of `width` x `height` pixels.
    static void PictureSize(float width, float height, float& drawnWidth, float& drawnHeight);

    // For tests and benchmarks.
    unsigned int GetNumObjects() const { return m_numObjects; }
    unsigned int GetCurrentObjects() const { return m_currentObjects; }
    size_t GetVertexCount() const;
    Sys::Bitfield<unsigned long> GetFlags() const { return m_flags; }
    const Ogre::HardwareVertexBufferSharedPtr& GetVertexBuffer() const { return m_vertexBuffer; }
    const Ogre::MaterialPtr& GetMaterial() const { return m_material; }
    unsigned char GetRenderQueueGroup() const { return m_renderQueueGroup; }
    // Draws now into the scene manager's current viewport, as after the group.
    void Render();

private:
    void UpdateRegistration();

    Ogre::SceneManager* m_sceneManager; // not owned
    float m_maxTime;
    float m_scale;
    unsigned int m_numObjects;
    unsigned int m_currentObjects;
    // Summed in double: 240 frames of 1/60 s must reach the 4 s exactly.
    double m_elapsedTime;
    float m_widgetX;
    float m_widgetY;
    float m_widgetWidth;
    float m_widgetHeight;
    float m_surfaceWidth;
    float m_surfaceHeight;
    unsigned char m_renderQueueGroup;
    Ogre::ColourValue m_backgroundColor;
    Ogre::VertexData* m_vertexData;
    Ogre::RenderOperation m_renderOp;
    Ogre::HardwareVertexBufferSharedPtr m_vertexBuffer;
    Ogre::MaterialPtr m_material;
    Sys::Bitfield<unsigned long> m_flags;
};
} // namespace Game
