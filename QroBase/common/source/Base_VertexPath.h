// A closed path of straight segments over the ground (x-z) built from the vertices of a guide
// mesh: where a car is after a distance along it, how long each segment is and where it points,
// how sharply the path turns into each segment, and how dangerous each segment is (its curve
// rating, 1.0 most dangerous to 2.0 safe).
//
// Threads: main thread only.
#pragma once

#include "OgreMesh.h"
#include "OgreVector.h"

namespace Base
{
class VertexPath
{
public:
    VertexPath();
    virtual ~VertexPath();
    VertexPath(const VertexPath&) = delete;
    VertexPath& operator=(const VertexPath&) = delete;

    // Clear, then room for n points (contents undefined until filled).
    void Init(unsigned long n);
    // Frees the arrays; the count is left as it was.
    void Clear();
    // Builds the path from sub-mesh 0 of the mesh: every even-numbered vertex, in reverse order,
    // moved by offset. A mesh whose vertices cannot be read as a path of at least two points is
    // refused with the engine's invalid-parameters exception naming it. The name is not used.
    void Load(const char* name, Ogre::MeshPtr mesh, const Ogre::Vector3& offset);
    // Walks `distance` along the path from the start of segment `index`; returns the segment
    // reached (index itself when the distance is 0 or less, or when the index is not on the path).
    unsigned long MoveTo(unsigned long index, float distance);
    // The point nearest to p (the lowest index among equals); 0 when none is nearer than 999999.9.
    unsigned long GetNearestIndex(const Ogre::Vector3& p) const;
    // The middle of the corners that the engine vector's all-component ordering finds.
    Ogre::Vector3 GetPathCenter() const;

    unsigned long GetNumElements() const { return m_numElements; }
    float GetTotalLength() const { return m_totalLength; }
    const Ogre::Vector3& GetPoint(unsigned long index) const;
    float GetLength(unsigned long index) const;
    float GetAngle(unsigned long index) const;
    float GetCurveRating(unsigned long index) const;
    const Ogre::Vector3& GetDirection(unsigned long index) const;
    const Ogre::Vector3& GetCurrentDirection() const;
    const Ogre::Vector3& GetCurrentPosition() const { return m_currentPosition; }
    unsigned long GetCurrentIndex() const { return m_currentIndex; }
    float GetCurrentAngle() const { return m_currentAngle; }
    float GetCurrentDistance() const { return m_currentDistance; }

    // The heading in degrees [0, 360] of the ground step from a to b (0 when they coincide).
    static float GetHeading(const Ogre::Vector3& a, const Ogre::Vector3& b);
    // The 1-based mesh-order point numbers whose segments always rate 2.0.
    static bool IsFixedStraight(unsigned long pointNumber);

private:
    unsigned long m_numElements;
    Ogre::Vector3* m_buffer;
    Ogre::Vector3* m_directions;
    float* m_length;
    float* m_angle;
    float* m_curveRating;
    float m_totalLength;
    float m_currentAngle;
    unsigned long m_currentIndex;
    float m_currentDistance;
    Ogre::Vector3 m_currentPosition;
};
} // namespace Base
