// One textured rectangle in screen pixels, drawn on top of the 3D scene outside the scene
// graph, after a chosen render-queue group.
#pragma once

#include "Sys_Bitfield.h"

#include "OgreMaterial.h"
#include "OgreMatrix4.h"
#include "OgreRenderOperation.h"
#include "OgreRenderQueueListener.h"

#include <string>

namespace Ogre
{
class SceneManager;
class VertexData;
} // namespace Ogre

namespace Base
{
// All surfaces draw the same unit quad (0..1 in x and y, triangle strip), scaled and placed
// by their transform in pixels with y downwards: the identity is a 1 x 1 pixel square at the
// top left. Invisible after construction; while visible it is a render-queue listener of its
// scene manager. Main thread only.
class RenderSurface : public Ogre::RenderQueueListener
{
public:
    // Material "BaseWhite", identity transform, invisible.
    explicit RenderSurface(Ogre::SceneManager* sceneManager);
    ~RenderSurface() override;

    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    // Does nothing: the surface draws when its group has ended.
    void renderQueueStarted(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                            bool& skipThisInvocation) override;
    // Draws when `queueGroupId` is the surface's group, except in the shadow-texture pass.
    void renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation,
                          bool& repeatThisInvocation) override;

    // Looks the material up in every group and loads it (blocking). Throws the engine's
    // ItemIdentityException "Could not find material <name>" when there is none.
    void setMaterial(const std::string& name);
    void setMaterial(const Ogre::MaterialPtr& material) { m_pMaterial = material; }
    const Ogre::MaterialPtr& getMaterial() const { return m_pMaterial; }

    // The world matrix in pixels applied to the unit quad.
    void setTransform(const Ogre::Matrix4& transform) { m_transform = transform; }
    const Ogre::Matrix4& getTransform() const { return m_transform; }

    void setVisible(bool visible);
    bool getVisible() const { return m_flags.GetBit(FLAG_VISIBLE) != 0; }
    bool isVisible() const { return getVisible(); }

    // The render-queue group after which the surface draws; owners set it before showing it.
    void setRenderQueueGroup(unsigned char group);
    unsigned char getRenderQueueGroup() const { return mRenderQueueID; }

    // Whether the surface draws when `queueGroupId` ends during `invocation`.
    bool drawsAfter(Ogre::uint8 queueGroupId, const Ogre::String& invocation) const;

    // Maps a pixel (x, y), y downwards, of a width x height viewport to clip coordinates
    // (2x / width - 1, 1 - 2y / height) at depth -1.
    static Ogre::Matrix4 makePixelProjection(Ogre::Real width, Ogre::Real height);

    // The quad every surface draws; null while no surface exists.
    static const Ogre::VertexData* getSharedQuad() { return ms_vertexData; }

protected:
    enum Flag
    {
        FLAG_VISIBLE = 0,   // visible as requested
        FLAG_REGISTERED = 1 // registered as render-queue listener
    };

    // Draws the quad into the scene manager's current viewport; nothing without one.
    void render();
    void ensureQueueGroupExists();

    Ogre::MaterialPtr m_pMaterial;
    Sys::Bitfield<unsigned long> m_flags;
    Ogre::SceneManager* m_pSceneManager; // not owned
    Ogre::Matrix4 m_transform;
    Ogre::RenderOperation m_renderOp;
    unsigned char mRenderQueueID;

private:
    static Ogre::VertexData* ms_vertexData;
    static Ogre::int32 ms_vertexDataRefCount;
};
} // namespace Base
