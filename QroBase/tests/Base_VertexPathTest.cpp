#include "Base_VertexPath.h"

#include "Sys_DebugControl.h"

#include "OgreWiiTestRoot.h"

#include "OgreException.h"
#include "OgreHardwareBufferManager.h"
#include "OgreMeshManager.h"
#include "OgreResourceGroupManager.h"
#include "OgreSubMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
const char* const VERTEX_PATH_GROUP = "VertexPathTest";

// A guide mesh whose sub-mesh 0 holds the given positions (FLOAT3, then an extra float so the
// vertex size is not the element's).
Ogre::MeshPtr MakeMesh(const std::vector<Ogre::Vector3>& points, Ogre::VertexElementType type = Ogre::VET_FLOAT3)
{
    static int counter = 0;
    OgreWiiTest::Root();
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (!groups.resourceGroupExists(VERTEX_PATH_GROUP))
        groups.createResourceGroup(VERTEX_PATH_GROUP, false);
    Ogre::MeshPtr mesh = Ogre::MeshManager::getSingleton().createManual(
        "path" + std::to_string(counter++) + ".mesh", VERTEX_PATH_GROUP);
    Ogre::SubMesh* sub = mesh->createSubMesh();
    sub->useSharedVertices = false;
    sub->vertexData = new Ogre::VertexData();
    sub->vertexData->vertexCount = points.size();
    Ogre::VertexDeclaration* decl = sub->vertexData->vertexDeclaration;
    decl->addElement(0, 0, type, Ogre::VES_POSITION);
    decl->addElement(0, 12, Ogre::VET_FLOAT1, Ogre::VES_TEXTURE_COORDINATES);
    // Marked loaded, so that removing the group frees what was built.
    mesh->load();
    if (points.empty())
        return mesh;
    std::vector<float> data;
    for (const Ogre::Vector3& p : points)
        data.insert(data.end(), {p.x, p.y, p.z, 7.0f});
    Ogre::HardwareVertexBufferSharedPtr buffer = Ogre::HardwareBufferManager::getSingleton().createVertexBuffer(
        16, points.size(), Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true);
    buffer->writeData(0, buffer->getSizeInBytes(), data.data());
    sub->vertexData->vertexBufferBinding->setBinding(0, buffer);
    return mesh;
}

// Every mesh a test made goes with its group.
class VertexPathTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (Ogre::ResourceGroupManager::getSingleton().resourceGroupExists(VERTEX_PATH_GROUP))
            Ogre::ResourceGroupManager::getSingleton().clearResourceGroup(VERTEX_PATH_GROUP);
    }
};

// Doubles every point, as the mesh holds two vertices per path point.
std::vector<Ogre::Vector3> Doubled(const std::vector<Ogre::Vector3>& points)
{
    std::vector<Ogre::Vector3> result;
    for (const Ogre::Vector3& p : points)
    {
        result.push_back(p);
        result.push_back(p + Ogre::Vector3(0, 100, 0));
    }
    return result;
}

// In mesh order; the path runs the other way: points 0..3 = (0,0,0), (10,0,0), (10,0,10), (0,0,10).
std::vector<Ogre::Vector3> SquareMesh()
{
    return Doubled({{0, 0, 10}, {10, 0, 10}, {10, 0, 0}, {0, 0, 0}});
}

TEST_F(VertexPathTest, EvenVerticesBecomePointsInReverseOrderPlusOffset)
{
    Base::VertexPath path;
    path.Load("five", MakeMesh({{0, 0, 0}, {1, 1, 1}, {2, 0, 0}, {3, 3, 3}, {4, 0, 0}}), Ogre::Vector3(0, 0, 5));
    ASSERT_EQ(3u, path.GetNumElements());
    EXPECT_EQ(Ogre::Vector3(4, 0, 5), path.GetPoint(0));
    EXPECT_EQ(Ogre::Vector3(2, 0, 5), path.GetPoint(1));
    EXPECT_EQ(Ogre::Vector3(0, 0, 5), path.GetPoint(2));
    EXPECT_FLOAT_EQ(2.0f, path.GetLength(0));
    EXPECT_FLOAT_EQ(4.0f, path.GetLength(2));
    EXPECT_FLOAT_EQ(8.0f, path.GetTotalLength());
    EXPECT_EQ(Ogre::Vector3(-1, 0, 0), path.GetDirection(0));
    EXPECT_EQ(Ogre::Vector3(1, 0, 0), path.GetDirection(2));
}

TEST_F(VertexPathTest, SquareWalks)
{
    Base::VertexPath path;
    path.Load("square", MakeMesh(SquareMesh()), Ogre::Vector3::ZERO);
    ASSERT_EQ(4u, path.GetNumElements());
    EXPECT_FLOAT_EQ(40.0f, path.GetTotalLength());

    struct Case
    {
        unsigned long index;
        float distance;
        unsigned long segment;
        float rest;
        Ogre::Vector3 position;
    };
    const Case cases[] = {
        {0, 25.0f, 2, 5.0f, {5, 0, 10}},    // two whole segments, then half of the third
        {0, 40.0f, 3, 10.0f, {0, 0, 0}},    // the end of the last segment, not point 0 of a new lap
        {0, 85.0f, 0, 5.0f, {5, 0, 0}},     // two laps and a bit
        {1, 10.0f, 1, 10.0f, {10, 0, 10}},  // exactly one segment
        {3, 0.0f, 3, 0.0f, {0, 0, 10}},     // nothing to walk: point 3
        {3, -4.0f, 3, -4.0f, {0, 0, 14}},   // a negative distance walks nowhere either
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "from " << c.index << " by " << c.distance);
        EXPECT_EQ(c.segment, path.MoveTo(c.index, c.distance));
        EXPECT_EQ(c.segment, path.GetCurrentIndex());
        EXPECT_FLOAT_EQ(c.rest, path.GetCurrentDistance());
        EXPECT_NEAR(c.position.x, path.GetCurrentPosition().x, 1e-4f);
        EXPECT_NEAR(c.position.z, path.GetCurrentPosition().z, 1e-4f);
    }
    // Far beyond the path's length the walk still ends, on the path.
    EXPECT_LT(path.MoveTo(2, 4e30f), 4u);
    EXPECT_LE(path.GetCurrentDistance(), 10.0f);
    path.MoveTo(3, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, path.GetCurrentAngle());
    path.MoveTo(0, 25.0f);
    EXPECT_FLOAT_EQ(path.GetAngle(2), path.GetCurrentAngle());
    EXPECT_EQ(path.GetDirection(2), path.GetCurrentDirection());
}

TEST_F(VertexPathTest, MoveToRefusesAnIndexOutsideThePathAndStopsOnAPathWithoutLength)
{
    Base::VertexPath path;
    path.Load("square", MakeMesh(SquareMesh()), Ogre::Vector3::ZERO);
    path.MoveTo(1, 5.0f);
    {
        Sys::DebugControl::ScopedAssertionRecorder recorder;
        EXPECT_EQ(7u, path.MoveTo(7, 5.0f));
        EXPECT_EQ(Sys::DebugControl::kReportsEnabled ? 1u : 0u, recorder.Count());
    }
    EXPECT_EQ(1u, path.GetCurrentIndex()); // nothing changed

    Base::VertexPath point;
    point.Load("point", MakeMesh(Doubled({{1, 0, 1}, {1, 0, 1}, {1, 0, 1}})), Ogre::Vector3::ZERO);
    EXPECT_FLOAT_EQ(0.0f, point.GetTotalLength());
    const unsigned long end = point.MoveTo(1, 3.0f);
    EXPECT_LT(end, 3u);
    EXPECT_EQ(Ogre::Vector3(1, 0, 1), point.GetCurrentPosition());
    for (unsigned long i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(std::isnan(point.GetAngle(i)));
        EXPECT_FLOAT_EQ(2.0f, point.GetCurveRating(i));
    }
}

TEST_F(VertexPathTest, NearestPointTiesGoToTheLowerIndex)
{
    Base::VertexPath path;
    path.Load("square", MakeMesh(SquareMesh()), Ogre::Vector3::ZERO);
    EXPECT_EQ(0u, path.GetNearestIndex(Ogre::Vector3(5, 0, 0)));  // between points 0 and 1
    EXPECT_EQ(1u, path.GetNearestIndex(Ogre::Vector3(10, 0, 5))); // between points 1 and 2
    EXPECT_EQ(2u, path.GetNearestIndex(Ogre::Vector3(9, 0, 9)));
    EXPECT_EQ(0u, path.GetNearestIndex(Ogre::Vector3(5e6f, 0, 0))); // none nearer than the limit
}

// A corner replaces the centre's low corner only when all three coordinates are smaller, and the
// high one only when all three are greater.
TEST_F(VertexPathTest, CentreUsesAllComponentComparisons)
{
    Base::VertexPath path;
    path.Load("c", MakeMesh(Doubled({{2, 2, 2}, {1, 1, 5}, {4, 6, 8}})), Ogre::Vector3::ZERO);
    // Points: (4,6,8), (1,1,5), (2,2,2). Low: (4,6,8) first, then (1,1,5) (all smaller); (2,2,2) is
    // smaller in z only, so it changes nothing. High: (4,6,8) only.
    EXPECT_EQ(Ogre::Vector3(2.5f, 3.5f, 6.5f), path.GetPathCenter());

    // On the ground no point is greater than (0, 0, 0) in all three: the square's centre is not (5, 0, 5).
    Base::VertexPath flat;
    flat.Load("f", MakeMesh(SquareMesh()), Ogre::Vector3::ZERO);
    EXPECT_EQ(Ogre::Vector3(0, 0, 0), flat.GetPathCenter());
}

TEST_F(VertexPathTest, HeadingsAndTurns)
{
    EXPECT_FLOAT_EQ(90.0f, Base::VertexPath::GetHeading({0, 0, 0}, {1, 0, 0}));
    EXPECT_FLOAT_EQ(270.0f, Base::VertexPath::GetHeading({0, 0, 0}, {-1, 0, 0}));
    EXPECT_FLOAT_EQ(135.0f, Base::VertexPath::GetHeading({0, 0, 0}, {1, 0, 1}));
    EXPECT_FLOAT_EQ(315.0f, Base::VertexPath::GetHeading({0, 0, 0}, {-1, 0, -1}));
    // Straight along z the division gives an infinity, and dx = 0 takes the second branch.
    EXPECT_FLOAT_EQ(360.0f, Base::VertexPath::GetHeading({0, 0, 0}, {0, 0, 1}));
    EXPECT_FLOAT_EQ(180.0f, Base::VertexPath::GetHeading({0, 0, 0}, {0, 0, -1}));
    EXPECT_NEAR(135.0f, Base::VertexPath::GetHeading({0, 5, 0}, {1, -3, 1}), 1e-4f); // y ignored
    EXPECT_FLOAT_EQ(0.0f, Base::VertexPath::GetHeading({1, 0, 1}, {1, 7, 1}));

    // The square's segment headings are 90, 360, 270, 180: every turn is +90.
    Base::VertexPath path;
    path.Load("square", MakeMesh(SquareMesh()), Ogre::Vector3::ZERO);
    for (unsigned long i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(90.0f, path.GetAngle(i));
}

// A diamond: headings 135, 45, 315, 225, so every turn is +90 and the turns have no range to
// rate against: all segments rate 2.0 (never NaN).
TEST_F(VertexPathTest, EvenTurnsRateSafe)
{
    const std::vector<Ogre::Vector3> points = {{0, 0, 0}, {10, 0, 10}, {20, 0, 0}, {10, 0, -10}};
    std::vector<Ogre::Vector3> mesh;
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        mesh.push_back(*it), mesh.push_back(*it);
    Base::VertexPath path;
    path.Load("diamond", MakeMesh(mesh), Ogre::Vector3::ZERO);
    ASSERT_EQ(4u, path.GetNumElements());
    for (unsigned long i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(90.0f, path.GetAngle(i), 1e-3f) << i;
        EXPECT_FLOAT_EQ(2.0f, path.GetCurveRating(i)) << i;
    }
}

// Fourteen points on a diamond of sides (1,1), (1,-1), (-1,-1), (-1,1): turns of 90 at the
// corners and 0 along the sides; the first segment is the shortest (a third of the longest).
// Only segment 0 (mesh point 14) is no fixed straight: r = (90 + 2 * 90 * (2/3)) / 270 = 7/9.
TEST_F(VertexPathTest, CurveRatingOfAKnownSegment)
{
    const std::vector<Ogre::Vector3> points = {{0, 0, 0},  {0.5f, 0, 0.5f}, {2, 0, 2},  {3, 0, 3},  {4, 0, 4},
                                               {5, 0, 3},  {6, 0, 2},       {7, 0, 1},  {6, 0, 0},  {5, 0, -1},
                                               {4, 0, -2}, {3, 0, -3},      {2, 0, -2}, {1, 0, -1}};
    std::vector<Ogre::Vector3> mesh;
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        mesh.push_back(*it), mesh.push_back(*it);
    Base::VertexPath path;
    path.Load("known", MakeMesh(mesh), Ogre::Vector3::ZERO);
    ASSERT_EQ(14u, path.GetNumElements());
    const float corners[] = {0, 4, 7, 11};
    for (unsigned long i = 0; i < 14; ++i)
    {
        const bool corner = std::find(std::begin(corners), std::end(corners), static_cast<float>(i)) != std::end(corners);
        EXPECT_NEAR(corner ? 90.0f : 0.0f, path.GetAngle(i), 1e-3f) << i;
        EXPECT_FLOAT_EQ(i == 0 ? 2.0f - 7.0f / 9.0f : 2.0f, path.GetCurveRating(i)) << i;
    }
}

// Away from the fixed straights (mesh points 14 to 18 are none) the formula applies.
TEST_F(VertexPathTest, CurveRatingsFollowTurnAndLength)
{
    // 18 points on a ring; the path is rated at its points 0..4 (mesh numbers 18..14).
    const unsigned n = 18;
    std::vector<Ogre::Vector3> pathPoints;
    for (unsigned i = 0; i < n; ++i)
    {
        const float a = 2.0f * static_cast<float>(M_PI) * static_cast<float>(i) / n;
        const float r = (i == 2) ? 14.0f : 10.0f; // one bump makes the turns differ
        pathPoints.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    std::vector<Ogre::Vector3> mesh;
    for (auto it = pathPoints.rbegin(); it != pathPoints.rend(); ++it)
        mesh.push_back(*it), mesh.push_back(*it);
    Base::VertexPath path;
    path.Load("ring", MakeMesh(mesh), Ogre::Vector3::ZERO);
    ASSERT_EQ(n, path.GetNumElements());

    float turnMin = 9999.9f, turnMax = 0.0f, longest = 0.0f;
    for (unsigned long i = 0; i < n; ++i)
    {
        turnMin = std::min(turnMin, path.GetAngle(i));
        turnMax = std::max(turnMax, path.GetAngle(i));
        longest = std::max(longest, path.GetLength(i));
    }
    const float range = turnMax - turnMin;
    ASSERT_GT(range, 0.0f);
    // Each turn is the wrapped change of heading into the segment.
    for (unsigned long i = 0; i < n; ++i)
    {
        const unsigned long prev = (i + n - 1) % n;
        float t = Base::VertexPath::GetHeading(path.GetPoint(prev), path.GetPoint(i)) -
                  Base::VertexPath::GetHeading(path.GetPoint(i), path.GetPoint((i + 1) % n));
        t = t < -180.0f ? t + 360.0f : (t > 180.0f ? t - 360.0f : t);
        EXPECT_NEAR(t, path.GetAngle(i), 1e-3f) << i;
    }
    for (unsigned long i = 0; i < n; ++i)
    {
        SCOPED_TRACE(i);
        if (Base::VertexPath::IsFixedStraight(n - i))
        {
            EXPECT_FLOAT_EQ(2.0f, path.GetCurveRating(i));
            continue;
        }
        const float r = ((path.GetAngle(i) - turnMin) + 2 * range * (longest - path.GetLength(i)) / longest) / (3 * range);
        EXPECT_NEAR(2.0f - r, path.GetCurveRating(i), 1e-5f);
        EXPECT_GE(path.GetCurveRating(i), 1.0f);
        EXPECT_LE(path.GetCurveRating(i), 2.0f);
    }
    EXPECT_FALSE(Base::VertexPath::IsFixedStraight(14));
    EXPECT_TRUE(Base::VertexPath::IsFixedStraight(282));
    EXPECT_FALSE(Base::VertexPath::IsFixedStraight(283));
}

TEST_F(VertexPathTest, MeshesThatAreNoPathAreRefused)
{
    struct Case
    {
        const char* what;
        Ogre::MeshPtr mesh;
    };
    OgreWiiTest::Root();
    Ogre::MeshPtr noSubMesh = MakeMesh(SquareMesh());
    noSubMesh->destroySubMesh(0);
    Ogre::MeshPtr noBuffer = MakeMesh({});
    Ogre::MeshPtr noVertexData = MakeMesh(SquareMesh());
    noVertexData->getSubMesh(0)->useSharedVertices = true;
    delete noVertexData->getSubMesh(0)->vertexData;
    noVertexData->getSubMesh(0)->vertexData = nullptr;
    const Case cases[] = {
        {"no sub-mesh", noSubMesh},
        {"no vertex data", noVertexData},
        {"no vertex buffer", noBuffer},
        {"two floats", MakeMesh(SquareMesh(), Ogre::VET_FLOAT2)},
        {"one point", MakeMesh({{1, 2, 3}, {4, 5, 6}})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Base::VertexPath path;
        path.Load("good", MakeMesh(SquareMesh()), Ogre::Vector3::ZERO);
        try
        {
            path.Load("bad", c.mesh, Ogre::Vector3::ZERO);
            ADD_FAILURE() << "not refused";
        }
        catch (const Ogre::InvalidParametersException& e)
        {
            EXPECT_NE(std::string::npos, e.getDescription().find(c.mesh->getName()));
        }
        EXPECT_EQ(4u, path.GetNumElements()); // the earlier path stays
    }
}
} // namespace
