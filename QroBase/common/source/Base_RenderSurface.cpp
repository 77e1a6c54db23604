/*
 * Draws a rectangle in pixel coordinates whenever the scene manager reports the end of the
 * surface's render-queue group. Showing a surface registers it as a listener, and renderQueueEnded
 * then leads through drawsAfter to render, which issues the draw directly. All surfaces share one
 * vertex quad, created with the first of them and deleted with the last; material, transform and
 * group belong to each surface. The scene manager is used until the destructor has run, so it must
 * outlive the surface.
 */
#include "Base_RenderSurface.h"

#include "OgreHardwareBufferManager.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreRenderQueue.h"
#include "OgreRenderQueueInvocation.h"
#include "OgreSceneManager.h"
#include "OgreTechnique.h"
#include "OgreViewport.h"

namespace Base
{
namespace
{
// The unit quad as a triangle strip: position (x, y, z) and texture coordinates (u, v).
const float g_quadBuffer[4][5] = {
    {0.0f, 0.0f, 0.5f, 0.0f, 0.0f},
    {0.0f, 1.0f, 0.5f, 0.0f, 1.0f},
    {1.0f, 0.0f, 0.5f, 1.0f, 0.0f},
    {1.0f, 1.0f, 0.5f, 1.0f, 1.0f},
};

// Each vertex takes 5 floats, 20 bytes: the position at offset 0 and the texture coordinates at
// offset 12. The layout declared here must match the rows of g_quadBuffer.
Ogre::VertexData* CreateQuad()
{
    Ogre::VertexData* data = new Ogre::VertexData();
    data->vertexStart = 0;
    data->vertexCount = 4;
    data->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    data->vertexDeclaration->addElement(0, 3 * sizeof(float), Ogre::VET_FLOAT2,
                                        Ogre::VES_TEXTURE_COORDINATES);
    Ogre::HardwareVertexBufferSharedPtr buffer =
        Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            sizeof g_quadBuffer[0], 4, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, false);
    buffer->writeData(0, sizeof g_quadBuffer, g_quadBuffer, true);
    // The binding holds a shared pointer, so the buffer lives on with the vertex data after the
    // local pointer is gone.
    data->vertexBufferBinding->setBinding(0, buffer);
    return data;
}
} // namespace

Ogre::VertexData* RenderSurface::ms_vertexData = nullptr;
// Number of living surfaces. It is a plain integer without a lock, so surfaces must be created and
// destroyed on one thread.
Ogre::int32 RenderSurface::ms_vertexDataRefCount = 0;

RenderSurface::RenderSurface(Ogre::SceneManager* sceneManager)
    : m_pMaterial(Ogre::MaterialManager::getSingleton().getByName("BaseWhite")), m_flags(0),
      m_pSceneManager(sceneManager), m_transform(Ogre::Matrix4::IDENTITY),
      // Owners choose the group before showing the surface; until then the overlay group.
      mRenderQueueID(Ogre::RENDER_QUEUE_OVERLAY)
{
    // The test sees the count before the increment: the first surface finds 0 and builds the quad,
    // the second finds 1 and reuses it.
    if (ms_vertexDataRefCount++ == 0)
        ms_vertexData = CreateQuad();
    m_renderOp.operationType = Ogre::RenderOperation::OT_TRIANGLE_STRIP;
    m_renderOp.useIndexes = false;
    // Borrowed from the shared quad, which is why the quad may go only with the last surface.
    m_renderOp.vertexData = ms_vertexData;
    m_renderOp.indexData = nullptr;
    m_renderOp.srcRenderable = nullptr;
}

RenderSurface::~RenderSurface()
{
    // Leaves the listener list first; otherwise the scene manager would go on calling a destroyed
    // object.
    setVisible(false);
    if (--ms_vertexDataRefCount == 0)
    {
        delete ms_vertexData;
        ms_vertexData = nullptr;
    }
}

void RenderSurface::renderQueueStarted(Ogre::uint8, const Ogre::String&, bool&) {}

void RenderSurface::renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool&)
{
    if (drawsAfter(queueGroupId, invocation))
        render();
}

bool RenderSurface::drawsAfter(Ogre::uint8 queueGroupId, const Ogre::String& invocation) const
{
    // The shadow pass goes through queue groups as well, and drawing there would put the rectangle
    // into the shadow texture.
    return queueGroupId == mRenderQueueID &&
           invocation != Ogre::RenderQueueInvocation::RENDER_QUEUE_INVOCATION_SHADOWS;
}

void RenderSurface::setMaterial(const std::string& name)
{
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
    if (!material)
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, "Could not find material " + name,
                    "Base::RenderSurface::setMaterial");
    // Assigned only after the check, so a failed lookup leaves the previous material in place.
    m_pMaterial = material;
    m_pMaterial->load();
}

void RenderSurface::setVisible(bool visible)
{
    // The visible flag holds the request and the registered flag the actual listener state.
    // Comparing them makes repeated calls harmless: a second setVisible(true) adds no second
    // listener.
    m_flags.SetBit(FLAG_VISIBLE, visible);
    const bool registered = m_flags.GetBit(FLAG_REGISTERED) != 0;
    if (visible && !registered)
    {
        m_pSceneManager->addRenderQueueListener(this);
        m_flags.SetBit(FLAG_REGISTERED);
        ensureQueueGroupExists();
    }
    else if (!visible && registered)
    {
        m_pSceneManager->removeRenderQueueListener(this);
        m_flags.ClearBit(FLAG_REGISTERED);
    }
}

void RenderSurface::setRenderQueueGroup(unsigned char group)
{
    // A visible surface may change its group: the listener stays registered, and just the group it
    // waits for is different.
    mRenderQueueID = group;
    if (m_flags.GetBit(FLAG_REGISTERED))
        ensureQueueGroupExists();
}

void RenderSurface::ensureQueueGroupExists()
{
    // getQueueGroup creates the group when it is absent. The engine reports the end of existing
    // groups only, so a surface waiting for an absent one would not be drawn.
    m_pSceneManager->getRenderQueue()->getQueueGroup(mRenderQueueID);
}

Ogre::Matrix4 RenderSurface::makePixelProjection(Ogre::Real width, Ogre::Real height)
{
    Ogre::Matrix4 projection = Ogre::Matrix4::ZERO;
    // In a 640 x 480 viewport the pixel (320, 120) maps to x = 2 * 320 / 640 - 1 = 0 and y = 1 - 2
    // * 120 / 480 = 0.5. The negative factor for y turns the downward pixel axis into the upward
    // clip axis.
    projection[0][0] = 2 / width;
    projection[0][3] = -1;
    projection[1][1] = -2 / height;
    projection[1][3] = 1;
    // Every pixel lies on the near plane. The tiny depth slope keeps the matrix invertible:
    // the engine inverts it for the frustum of the quad's camera.
    projection[2][2] = 1e-7f;
    projection[2][3] = -1;
    projection[3][3] = 1;
    return projection;
}

void RenderSurface::render()
{
    Ogre::Viewport* viewport = m_pSceneManager->getCurrentViewport();
    if (!viewport)
        return;
    // Built anew for each draw, so the pixel scale follows a change of the viewport size.
    const Ogre::Matrix4 projection =
        makePixelProjection(Ogre::Real(viewport->getActualWidth()), Ogre::Real(viewport->getActualHeight()));
    // Lit materials show their full colour: the quad draws under white ambient light. The
    // scene's ambient light is the same setting here, so it is put back afterwards.
    const Ogre::ColourValue sceneAmbient = m_pSceneManager->getAmbientLight();
    m_pSceneManager->setAmbientLight(Ogre::ColourValue::White);
    // The transform serves as world matrix and the view is the identity, so the scene's camera
    // does not move the quad. The final false leaves out beginning and ending a frame, since this
    // draw happens inside one that is already running.
    m_pSceneManager->manualRender(&m_renderOp, m_pMaterial->getTechnique(0)->getPass(0), viewport,
                                  Ogre::Affine3(m_transform), Ogre::Affine3::IDENTITY, projection, false);
    m_pSceneManager->setAmbientLight(sceneAmbient);
}
} // namespace Base
