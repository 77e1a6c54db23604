// The console's transform keys keep rotation and translation at half precision and no scale.
// The installed engine keeps full floats, so every node and skeletal animation is passed through
// this rounding when it is built or loaded: afterwards its keys hold exactly the values the
// console would read back, and unit scale.
#pragma once

#include <OgreResource.h>
#include <OgreResourceGroupManager.h>

namespace Ogre
{
class Animation;
class Skeleton;
class TransformKeyFrame;

namespace Wii
{
class HalfFloatKeyFrames : public ResourceGroupListener, public Resource::Listener
{
public:
    // Rounds one key: translation and rotation through half precision, scale 1.
    static void roundKeyFrame(TransformKeyFrame* keyFrame);
    // Rounds every key of every node track; other track kinds keep their data.
    static void roundAnimation(Animation* animation);
    static void roundSkeleton(Skeleton* skeleton);

    HalfFloatKeyFrames();
    // Uninstalls itself when still installed.
    ~HalfFloatKeyFrames() override;

    // From now on every skeleton the engine loads is rounded when its load completes; skeletons
    // already loaded are rounded at once. Main thread, before the loader thread starts (or under
    // the engine lock).
    void install();
    void uninstall();
    bool isInstalled() const { return mInstalled; }

    void resourceCreated(const ResourcePtr& resource) override;
    void resourceRemove(const ResourcePtr& resource) override;
    void loadingComplete(Resource* resource) override;

private:
    bool mInstalled;
};
} // namespace Wii
} // namespace Ogre
