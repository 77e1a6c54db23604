/*
 * Draws many copies of one picture scattered at random over a box, letting them appear one after
 * another. Init lays out all the copies in a vertex buffer at once, Update then merely raises the
 * number of vertices in use, and Render draws that many whenever the chosen render queue group
 * ends. Position and size are applied at draw time, so the box can move or stretch without a new
 * layout. The flags for initialised and visible together decide whether the object listens to the
 * scene manager's render queue.
 */
#include "Game_MoreOrLessDisplayObjects.h"

#include "Base_RenderSurface.h"

#include "Sys_Utils.h"

#include "OgreHardwareBufferManager.h"
#include "OgreMaterialManager.h"
#include "OgrePass.h"
#include "OgreRenderQueue.h"
#include "OgreRenderQueueInvocation.h"
#include "OgreSceneManager.h"
#include "OgreTechnique.h"
#include "OgreTextureUnitState.h"
#include "OgreVertexIndexData.h"
#include "OgreViewport.h"

#include "os/os.h"

#include <algorithm>

namespace Game
{
namespace
{
// Creates a texture unit when the pass has none, so callers can set a texture or filtering without
// a check. The material must already have a technique with a pass.
Ogre::TextureUnitState* MoreOrLessFirstUnit(const Ogre::MaterialPtr& material)
{
    Ogre::Pass* pass = material->getTechnique(0)->getPass(0);
    return pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : pass->createTextureUnitState();
}
} // namespace

MoreOrLessDisplayObjects::MoreOrLessDisplayObjects(Ogre::SceneManager* sceneManager)
    : m_sceneManager(sceneManager), m_maxTime(0.0f), m_scale(1.0f), m_numObjects(0), m_currentObjects(0),
      m_elapsedTime(0.0), m_widgetX(0.0f), m_widgetY(0.0f), m_widgetWidth(1.0f), m_widgetHeight(1.0f),
      m_surfaceWidth(1.0f), m_surfaceHeight(1.0f), m_renderQueueGroup(100),
      m_backgroundColor(0.5f, 0.5f, 0.5f, 1.0f), m_vertexData(new Ogre::VertexData()), m_flags(0ul)
{
    m_vertexData->vertexStart = 0;
    m_vertexData->vertexCount = 0;
    // Position and texture coordinates make five floats per vertex, in the order in which Init
    // writes them; the two must change together.
    m_vertexData->vertexDeclaration->addElement(0, 0, Ogre::VET_FLOAT3, Ogre::VES_POSITION);
    m_vertexData->vertexDeclaration->addElement(0, 3 * sizeof(float), Ogre::VET_FLOAT2,
                                                Ogre::VES_TEXTURE_COORDINATES);
    m_renderOp.operationType = Ogre::RenderOperation::OT_TRIANGLE_LIST;
    m_renderOp.useIndexes = false;
    m_renderOp.vertexData = m_vertexData;
    m_renderOp.indexData = nullptr;
    m_renderOp.srcRenderable = nullptr;

    Ogre::MaterialPtr source = Ogre::MaterialManager::getSingleton().getByName(SOURCE_MATERIAL, Ogre::RGN_AUTODETECT);
    if (!source)
    {
        // The destructor does not run when a constructor throws, so the vertex data is released
        // here by hand.
        delete m_vertexData;
        OGRE_EXCEPT(Ogre::Exception::ERR_ITEM_NOT_FOUND, std::string("Could not find material ") + SOURCE_MATERIAL,
                    "Game::MoreOrLessDisplayObjects");
    }
    source->load();
    // A clone keeps the texture and ambient settings made here from reaching other users of the
    // source material.
    m_material = source->clone(MATERIAL_NAME);
    m_material->setAmbient(1.0f, 1.0f, 1.0f);
    MoreOrLessFirstUnit(m_material)->setTextureFiltering(Ogre::TFO_BILINEAR);
}

MoreOrLessDisplayObjects::~MoreOrLessDisplayObjects()
{
    // Takes the object off the scene manager's listener list first; otherwise the next frame would
    // call into a destroyed object.
    Quit();
    Ogre::MaterialManager::getSingleton().remove(m_material);
    m_material.reset();
    m_vertexData->vertexBufferBinding->unsetAllBindings();
    m_vertexBuffer.reset();
    delete m_vertexData;
}

// Shrinks a picture to the size limit with its aspect kept, and never enlarges it. The tighter
// side decides: twice the limit wide and half the limit high gives s = 0.5, so it is drawn at the
// limit wide and a quarter of it high. A size that is not above 0 comes back unchanged.
void MoreOrLessDisplayObjects::PictureSize(float width, float height, float& drawnWidth, float& drawnHeight)
{
    drawnWidth = width;
    drawnHeight = height;
    if (!(width > 0.0f) || !(height > 0.0f))
        return;
    const float s = std::min(MAX_PICTURE_SIZE / width, MAX_PICTURE_SIZE / height);
    if (s < 1.0f)
    {
        drawnWidth *= s;
        drawnHeight *= s;
    }
}

void MoreOrLessDisplayObjects::Init(Ogre::TexturePtr texture, float maxTime, unsigned int numObjects)
{
    // Ends the previous layout and its drawing before the buffer is rewritten. The visible flag
    // survives this, so UpdateRegistration at the end resumes drawing if it was set.
    Quit();
    const float width = texture ? static_cast<float>(texture->getWidth()) : 0.0f;
    const float height = texture ? static_cast<float>(texture->getHeight()) : 0.0f;
    if (texture)
        MoreOrLessFirstUnit(m_material)->setTexture(texture);
    if (!(width > 0.0f) || !(height > 0.0f))
    {
        // Nothing to lay out: a picture without a size would divide by zero.
        OSReport("MoreOrLessDisplayObjects: the picture %s has no size; nothing is drawn\n",
                 texture ? texture->getName().c_str() : "(none)");
        numObjects = 0;
    }
    m_numObjects = numObjects;
    m_maxTime = maxTime;
    m_scale = 1.0f;
    m_currentObjects = 0;
    m_elapsedTime = 0.0;
    // Keeps the box size the layout is made for; Render later scales from this size to the current
    // one. SetSize therefore belongs before Init if pictures are to appear unscaled.
    m_surfaceWidth = m_widgetWidth;
    m_surfaceHeight = m_widgetHeight;

    const size_t vertices = static_cast<size_t>(VERTICES_PER_PICTURE) * numObjects;
    // A buffer that is large enough is kept for the next layout; one that is too small is dropped
    // and made anew below.
    if (m_vertexBuffer && m_vertexBuffer->getNumVertices() < vertices)
    {
        m_vertexData->vertexBufferBinding->unsetAllBindings();
        m_vertexBuffer.reset();
    }
    if (!m_vertexBuffer && vertices > 0)
        m_vertexBuffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
            VERTEX_SIZE, vertices, Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY, false);
    if (m_vertexBuffer)
    {
        m_vertexData->vertexBufferBinding->setBinding(0, m_vertexBuffer);
        if (vertices > 0)
        {
            float w = 0.0f;
            float h = 0.0f;
            PictureSize(width, height, w, h);
            float* out = static_cast<float*>(m_vertexBuffer->lock(Ogre::HardwareBuffer::HBL_DISCARD));
            for (unsigned int i = 0; i < numObjects; ++i)
            {
                // Keeps the picture within the box: 300 wide with a picture of 100 gives x from 0
                // to 200. If the picture is wider than the box, the range turns negative and it
                // overhangs instead.
                const float x = Sys::RandF() * (m_surfaceWidth - w);
                const float y = Sys::RandF() * (m_surfaceHeight - h);
                // Two triangles per picture, sharing the diagonal from top right to bottom left.
                // They wind in opposite directions, so a material that culls one side would lose
                // half of each picture.
                const float corners[VERTICES_PER_PICTURE][4] = {{x, y, 0.0f, 0.0f},         {x + w, y, 1.0f, 0.0f},
                                                                {x, y + h, 0.0f, 1.0f},     {x + w, y, 1.0f, 0.0f},
                                                                {x, y + h, 0.0f, 1.0f},     {x + w, y + h, 1.0f, 1.0f}};
                for (const float* corner : corners)
                {
                    *out++ = corner[0];
                    *out++ = corner[1];
                    *out++ = 0.5f;
                    *out++ = corner[2];
                    *out++ = corner[3];
                }
            }
            m_vertexBuffer->unlock();
        }
    }
    m_vertexData->vertexStart = 0;
    // Nothing shows until Update reveals the first picture.
    m_vertexData->vertexCount = 0;
    m_flags.SetBit(F_INITIALISED);
    UpdateRegistration();
}

void MoreOrLessDisplayObjects::Update(float dt)
{
    if (!m_flags.GetBit(F_INITIALISED))
        return;
    m_elapsedTime += dt;
    unsigned int target = m_numObjects;
    // Spreads the appearances evenly over the time: with 5 pictures in 2 seconds, the target after
    // 1 second is 1 + 4 * 0.5 = 3. Without a positive time the target is the full number. For 0
    // pictures the subtraction wraps, but the check below discards the result.
    if (m_maxTime > 0.0f && m_elapsedTime < m_maxTime)
        target = 1 + static_cast<unsigned int>(static_cast<double>(m_numObjects - 1) * m_elapsedTime / m_maxTime);
    if (m_numObjects > 0 && target > m_currentObjects && m_currentObjects < m_numObjects)
    {
        // One picture at most per call, so after a long frame the display catches up over the
        // following calls instead of jumping.
        ++m_currentObjects;
        m_vertexData->vertexCount = VERTICES_PER_PICTURE * m_currentObjects;
    }
}

void MoreOrLessDisplayObjects::Quit()
{
    if (!m_flags.GetBit(F_INITIALISED))
        return;
    if (m_vertexData->vertexBufferBinding->isBufferBound(0))
        m_vertexData->vertexBufferBinding->unsetBinding(0);
    m_vertexData->vertexCount = 0;
    m_flags.ClearBit(F_INITIALISED);
    UpdateRegistration();
}

void MoreOrLessDisplayObjects::SetVisible(int visible)
{
    m_flags.SetBit(F_VISIBLE, visible != 0);
    UpdateRegistration();
}

void MoreOrLessDisplayObjects::SetPosition(int x, int y)
{
    m_widgetX = static_cast<float>(x);
    m_widgetY = static_cast<float>(y);
}

void MoreOrLessDisplayObjects::SetSize(unsigned int width, unsigned int height)
{
    m_widgetWidth = static_cast<float>(width);
    m_widgetHeight = static_cast<float>(height);
}

void MoreOrLessDisplayObjects::SetRenderQueueGroup(unsigned char group)
{
    m_renderQueueGroup = group;
    UpdateRegistration();
}

size_t MoreOrLessDisplayObjects::GetVertexCount() const
{
    return m_vertexData->vertexCount;
}

// Brings the listener registration in line with the flags, adding or removing it just on a change.
// Call it after changing either flag or the group.
void MoreOrLessDisplayObjects::UpdateRegistration()
{
    const bool wanted = m_flags.GetBit(F_INITIALISED) && m_flags.GetBit(F_VISIBLE);
    const bool registered = m_flags.GetBit(F_REGISTERED) != 0;
    if (wanted && !registered)
    {
        m_sceneManager->addRenderQueueListener(this);
        m_flags.SetBit(F_REGISTERED);
        // Asking for the group creates it if needed. The scene manager passes over groups that do
        // not exist, and the pictures would then never be drawn.
        m_sceneManager->getRenderQueue()->getQueueGroup(m_renderQueueGroup);
    }
    else if (!wanted && registered)
    {
        m_sceneManager->removeRenderQueueListener(this);
        m_flags.ClearBit(F_REGISTERED);
    }
    else if (wanted)
        m_sceneManager->getRenderQueue()->getQueueGroup(m_renderQueueGroup);
}

void MoreOrLessDisplayObjects::renderQueueStarted(Ogre::uint8, const Ogre::String&, bool&) {}

void MoreOrLessDisplayObjects::renderQueueEnded(Ogre::uint8 queueGroupId, const Ogre::String& invocation, bool&)
{
    // Shadow passes run through the queue groups too and must not draw the pictures.
    if (queueGroupId != m_renderQueueGroup ||
        invocation == Ogre::RenderQueueInvocation::RENDER_QUEUE_INVOCATION_SHADOWS)
        return;
    Render();
}

void MoreOrLessDisplayObjects::Render()
{
    // A box of no size at Init would scale by a division by zero.
    if (!m_flags.GetBit(F_INITIALISED) || m_currentObjects == 0 || !(m_surfaceWidth > 0.0f) ||
        !(m_surfaceHeight > 0.0f))
        return;
    Ogre::Viewport* viewport = m_sceneManager->getCurrentViewport();
    if (!viewport)
        return;
    const Ogre::Matrix4 projection = Base::RenderSurface::makePixelProjection(
        Ogre::Real(viewport->getActualWidth()), Ogre::Real(viewport->getActualHeight()));
    Ogre::Affine3 world = Ogre::Affine3::IDENTITY;
    // Scales first, then moves: laid out 400 wide and now 200 wide at x = 50, a corner at 100
    // lands on 50 + 100 * 0.5 = 100.
    world.makeTransform(Ogre::Vector3(m_widgetX, m_widgetY, 0.0f),
                        Ogre::Vector3(m_widgetWidth / m_surfaceWidth, m_widgetHeight / m_surfaceHeight, 1.0f),
                        Ogre::Quaternion::IDENTITY);
    // White ambient light shows the pictures independently of the scene's lighting; the old value
    // is put back for whatever is drawn afterwards.
    const Ogre::ColourValue sceneAmbient = m_sceneManager->getAmbientLight();
    m_sceneManager->setAmbientLight(Ogre::ColourValue::White);
    // The last argument keeps the call from beginning and ending a frame of its own, since it runs
    // inside the scene's rendering.
    m_sceneManager->manualRender(&m_renderOp, m_material->getTechnique(0)->getPass(0), viewport, world,
                                 Ogre::Affine3::IDENTITY, projection, false);
    m_sceneManager->setAmbientLight(sceneAmbient);
}
} // namespace Game
