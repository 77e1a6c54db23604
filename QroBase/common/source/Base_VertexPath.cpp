/*
 * Turns a strip of mesh vertices into a closed path of points and moves a position along it. Load
 * takes every second vertex and derives for each point the length and direction of the segment to
 * the next one, the turn at the point and a curve rating. MoveTo then walks a distance over these
 * arrays and stores the result in the m_current members, which GetCurrentDirection relies on. The
 * arrays are parallel, share one index and are replaced together by Init and Clear.
 */
#include "Base_VertexPath.h"

#include "Sys_Debug.h"

#include "OgreException.h"
#include "OgreHardwareBuffer.h"
#include "OgreHardwareVertexBuffer.h"
#include "OgreMath.h"
#include "OgreSubMesh.h"

#include <array>
#include <cmath>
#include <cstring>

namespace Base
{
namespace
{
// Both ends are inclusive, so {68, 83} stands for 16 numbers.
struct Run
{
    unsigned first;
    unsigned last;
};

// The runs of the fixed straights, in the order the table lists them; the seams repeat 8, 83,
// 152 and 221. They fit the one track of the game; every path uses them.
constexpr Run FIXED_RUNS[] = {{68, 83},   {281, 282}, {1, 8},     {212, 221}, {143, 152}, {8, 13},  {221, 226},
                              {152, 157}, {83, 88},   {94, 99},   {163, 168}, {232, 237}, {19, 30}, {238, 243},
                              {169, 174}, {100, 105}, {114, 123}, {183, 192}, {252, 261}, {39, 48}};

// Must equal the summed lengths of FIXED_RUNS, repeated numbers included. A longer list would
// write past the array, which fails at compile time; a shorter one would leave zeros at the end.
constexpr std::size_t NUM_FIXED_LINES = 158;

constexpr std::array<std::uint32_t, NUM_FIXED_LINES> MakeFixedLines()
{
    std::array<std::uint32_t, NUM_FIXED_LINES> table{};
    std::size_t k = 0;
    for (const Run& run : FIXED_RUNS)
        for (unsigned n = run.first; n <= run.last; ++n)
            table[k++] = n;
    return table;
}

constexpr std::array<std::uint32_t, NUM_FIXED_LINES> g_fixedlines = MakeFixedLines();

// Lies above every possible turn, which is at most 180 degrees, so the first turn always replaces
// it.
const float NO_TURN_MIN = 9999.9f;
// Points this far away or farther are never picked by GetNearestIndex.
const float NEAREST_LIMIT = 999999.9f;
const float CENTER_LOW = 99999.9f;

// Always throws, so the checks in Load can use a pointer right after testing it. It accepts a null
// mesh because that is one of the cases it reports.
[[noreturn]] void Refuse(const Ogre::MeshPtr& mesh, const char* what)
{
    const std::string name = mesh ? mesh->getName() : std::string("<null mesh>");
    OGRE_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, std::string("Vertex path: ") + what + ": " + name,
                "Base::VertexPath::Load");
}
} // namespace

VertexPath::VertexPath()
    : m_numElements(0), m_buffer(nullptr), m_directions(nullptr), m_length(nullptr), m_angle(nullptr),
      m_curveRating(nullptr), m_totalLength(0.0f), m_currentAngle(0.0f), m_currentIndex(0),
      m_currentDistance(0.0f), m_currentPosition(Ogre::Vector3::ZERO)
{
}

VertexPath::~VertexPath()
{
    Clear();
}

// Leaves the float arrays unset; Load has to fill every element before they are read.
void VertexPath::Init(unsigned long n)
{
    Clear();
    m_numElements = n;
    m_buffer = new Ogre::Vector3[n];
    m_directions = new Ogre::Vector3[n];
    m_length = new float[n];
    m_angle = new float[n];
    m_curveRating = new float[n];
}

// m_numElements keeps its old value here, which is why loops over the points test m_buffer as well
// as the count. Resetting the pointers makes a second call harmless.
void VertexPath::Clear()
{
    delete[] m_buffer;
    delete[] m_directions;
    delete[] m_length;
    delete[] m_angle;
    delete[] m_curveRating;
    m_buffer = nullptr;
    m_directions = nullptr;
    m_length = nullptr;
    m_angle = nullptr;
    m_curveRating = nullptr;
}

// Numbers count from 1 in the mesh's vertex order, not in path order; Load converts a path index i
// to n - i.
bool VertexPath::IsFixedStraight(unsigned long pointNumber)
{
    for (std::uint32_t n : g_fixedlines)
        if (n == pointNumber)
            return true;
    return false;
}

// Heading in the xz plane in degrees; height is ignored. The arc tangent covers only -90 to 90, so
// the sign of dx selects the half: dx = 1, dz = 0 gives 90, dx = -1, dz = 0 gives 270, and dx = 1,
// dz = 1 gives 45 + 90 = 135. With dx = 0 a positive dz gives 360 and a negative one 180.
float VertexPath::GetHeading(const Ogre::Vector3& a, const Ogre::Vector3& b)
{
    const float dx = b.x - a.x;
    const float dz = b.z - a.z;
    if (dx == 0.0f && dz == 0.0f)
        return 0.0f; // no direction at all
    const float theta = std::atan(dz / dx);
    const float turned = static_cast<float>(static_cast<double>(theta) + (dx > 0.0f ? M_PI / 2.0 : 3.0 * M_PI / 2.0));
    return turned * Ogre::Math::fRad2Deg;
}

void VertexPath::Load(const char*, Ogre::MeshPtr mesh, const Ogre::Vector3& offset)
{
    if (!mesh)
        Refuse(mesh, "no mesh");
    Ogre::SubMesh* pSubMesh = mesh->getNumSubMeshes() > 0 ? mesh->getSubMesh(0) : nullptr;
    if (!pSubMesh)
        Refuse(mesh, "NO SUBMESH FOUND");
    Ogre::VertexData* pVertexData = pSubMesh->vertexData;
    if (!pVertexData)
        Refuse(mesh, "NO VERTEX DATA FOUND");
    Ogre::VertexDeclaration* pVertexDec = pVertexData->vertexDeclaration;
    if (!pVertexDec || pVertexDec->getElementCount() == 0)
        Refuse(mesh, "NO VERTEX DECLARATION FOUND");
    Ogre::VertexBufferBinding* pBufferBindung = pVertexData->vertexBufferBinding;
    if (!pBufferBindung || !pBufferBindung->isBufferBound(0))
        Refuse(mesh, "NO VERTEX BUFFER BINDING FOUND");
    Ogre::HardwareVertexBufferSharedPtr pBuffer = pBufferBindung->getBuffer(0);
    if (!pBuffer)
        Refuse(mesh, "INVALID VERTEX BUFFER");
    const Ogre::VertexElement* element = pVertexDec->getElement(0);
    const size_t vertexSize = pBuffer->getVertexSize();
    // The position must be the first declared element, as three floats that fit inside one vertex;
    // the copy below reads exactly those bytes.
    if (element->getType() != Ogre::VET_FLOAT3 || element->getOffset() + 3 * sizeof(float) > vertexSize)
        Refuse(mesh, "INVALID VERTEX ELEMENT TYPE (MUST BE FLOAT3)");
    const size_t vertices = pBuffer->getNumVertices();
    // Rounds up because vertices 0, 2, 4 and so on are used: 5 vertices give 3 points, and so do
    // 6.
    const unsigned long n = static_cast<unsigned long>((vertices + 1) / 2);
    if (n < 2)
        Refuse(mesh, "A PATH NEEDS AT LEAST TWO POINTS");

    // Runs after all mesh checks, so a refused mesh leaves the previous path in place.
    Init(n);
    {
        Ogre::HardwareBufferLockGuard lock(pBuffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const unsigned char* bytes = static_cast<const unsigned char*>(lock.pData);
        unsigned long k = 0;
        for (size_t v = 0; v < vertices; v += 2, ++k)
        {
            float xyz[3];
            std::memcpy(xyz, bytes + v * vertexSize + element->getOffset(), sizeof(xyz));
            // Fills from the back, so the path runs against the vertex order: with 3 points,
            // vertex 0 becomes point 2 and vertex 4 becomes point 0.
            m_buffer[n - 1 - k] = Ogre::Vector3(xyz[0], xyz[1], xyz[2]) + offset;
        }
    }

    m_totalLength = 0.0f;
    float longest = 0.0f;
    for (unsigned long i = 0; i < n; ++i)
    {
        // The last segment leads back to point 0, which closes the loop and counts towards the
        // total length.
        const unsigned long j = i + 1 < n ? i + 1 : 0;
        const Ogre::Vector3 d = m_buffer[j] - m_buffer[i];
        m_length[i] = d.length();
        if (m_length[i] > longest)
            longest = m_length[i];
        m_totalLength += m_length[i];
        m_directions[i] = d.normalisedCopy();
        float heading = GetHeading(m_buffer[i], m_buffer[j]);
        // Float rounding of a steep negative slope can put a heading just below 0.
        if (heading < 0.0f)
            heading += 360.0f;
        m_angle[i] = heading;
    }

    // The next loop overwrites headings with turns in place. It runs backwards so that m_angle[i -
    // 1] is still a heading when it is needed; only point 0 needs the last heading after it has
    // been replaced, hence this copy.
    const float lastHeading = m_angle[n - 1];
    float turnMin = NO_TURN_MIN;
    float turnMax = 0.0f;
    for (unsigned long i = n; i-- > 0;)
    {
        // Heading of the incoming segment minus that of the outgoing one, brought into -180 to
        // 180. From 350 to 10 the raw difference is 340 and becomes -20.
        float t = (i > 0 ? m_angle[i - 1] : lastHeading) - m_angle[i];
        if (t < -180.0f)
            t += 360.0f;
        if (t > 180.0f)
            t -= 360.0f;
        m_angle[i] = t;
        if (t < turnMin)
            turnMin = t;
        if (t > turnMax)
            turnMax = t;
    }

    const float range = turnMax - turnMin;
    for (unsigned long i = 0; i < n; ++i)
    {
        // A path that turns evenly everywhere, or has no length, has nothing to rate against.
        if (IsFixedStraight(n - i) || !(range > 0.0f) || !(longest > 0.0f))
        {
            m_curveRating[i] = 2.0f;
            continue;
        }
        // The turn's place in the range weighs one third and the shortness of the segment two
        // thirds, so r lies in 0 to 1 and the rating in 1 to 2. With turns from -10 to 20, a turn
        // of 5 and a length of 4 against a longest of 8, r = (15 + 60 * 0.5) / 90 = 0.5 and the
        // rating is 1.5.
        const float r = ((m_angle[i] - turnMin) + 2.0f * range * (longest - m_length[i]) / longest) / (3.0f * range);
        m_curveRating[i] = 2.0f - r;
    }
    // A newly loaded path starts at its first point, as the previous walk's index may not exist in
    // it.
    m_currentAngle = 0.0f;
    m_currentIndex = 0;
    m_currentDistance = 0.0f;
    m_currentPosition = m_buffer[0];
}

// Walks forward from point index and returns the point whose segment it stops on. With lengths 3,
// 4 and 5, a distance of 5 from point 0 uses up 3 and stops 2 into segment 1. A distance of zero
// or less skips the walk, leaving the angle at 0.
unsigned long VertexPath::MoveTo(unsigned long index, float distance)
{
    SYS_ASSERT_TEXT(index < m_numElements && m_buffer, "_index < GetNumElements()", "%s", "INVALID INDEX");
    if (index >= m_numElements || !m_buffer)
        return index;
    m_currentAngle = 0.0f;
    unsigned long i = index;
    // For long distances one lap is added back after the remainder, so an exact multiple still
    // walks instead of ending up as 0. With a total of 12, a distance of 100 becomes 4 + 12 = 16,
    // which ends at the same place.
    float d = distance;
    // Whole laps beyond the second change nothing but the time the walk takes; a distance far
    // beyond the path's length would otherwise never shrink in float arithmetic.
    if (m_totalLength > 0.0f && d > 2.0f * m_totalLength)
        d = std::fmod(d, m_totalLength) + m_totalLength;
    unsigned long steps = 0;
    while (d > 0.0f)
    {
        m_currentAngle = m_angle[i];
        // An exact fit stays at the end of this segment instead of moving to the start of the
        // next.
        if (d <= m_length[i])
            break;
        // A path of no length is never left: one lap and the walk stops.
        if (++steps > m_numElements && !(m_totalLength > 0.0f))
            break;
        d -= m_length[i];
        i = i + 1 < m_numElements ? i + 1 : 0;
    }
    m_currentIndex = i;
    m_currentDistance = d;
    m_currentPosition = m_buffer[i] + m_directions[i] * d;
    return i;
}

// Compares with the points only, not with the segments between them. The strict comparison keeps
// the lowest index on a tie, and an empty path gives 0.
unsigned long VertexPath::GetNearestIndex(const Ogre::Vector3& p) const
{
    unsigned long nearest = 0;
    float best = NEAREST_LIMIT;
    for (unsigned long i = 0; m_buffer && i < m_numElements; ++i)
    {
        const float distance = p.distance(m_buffer[i]);
        if (distance < best)
        {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

Ogre::Vector3 VertexPath::GetPathCenter() const
{
    Ogre::Vector3 low(CENTER_LOW, CENTER_LOW, CENTER_LOW);
    Ogre::Vector3 high(0.0f, 0.0f, 0.0f);
    for (unsigned long i = 0; m_buffer && i < m_numElements; ++i)
    {
        if (m_buffer[i] < low)
            low = m_buffer[i];
        if (m_buffer[i] > high)
            high = m_buffer[i];
    }
    return (low + high) / 2.0f;
}

// The index must be below the element count. The reference points into m_buffer and ends with the
// next Load or Clear.
const Ogre::Vector3& VertexPath::GetPoint(unsigned long index) const
{
    SYS_ASSERT_TEXT(m_buffer != 0 && index < m_numElements, "_index < GetNumElements()", "%s", "INVALID INDEX");
    return m_buffer[index];
}

// Length of the segment from this point to the next; for the last point, back to point 0.
float VertexPath::GetLength(unsigned long index) const
{
    SYS_ASSERT_TEXT(index < GetNumElements(), "_index < GetNumElements()", "%s", "INVALID INDEX");
    SYS_ASSERT_TEXT(m_length != 0, "m_length != 0", "%s", "OBJECT NOT INTIALIZED");
    return m_length[index];
}

// The signed turn in degrees on arriving at this point, not a heading: Load has replaced the
// headings by then.
float VertexPath::GetAngle(unsigned long index) const
{
    SYS_ASSERT_TEXT(index < GetNumElements(), "_index < GetNumElements()", "%s", "INVALID INDEX");
    SYS_ASSERT_TEXT(m_angle != 0, "m_angle != 0", "%s", "OBJECT NOT INTIALIZED");
    return m_angle[index];
}

float VertexPath::GetCurveRating(unsigned long index) const
{
    SYS_ASSERT_TEXT(index < GetNumElements(), "_index < GetNumElements()", "%s", "INVALID INDEX");
    SYS_ASSERT_TEXT(m_curveRating != 0, "m_curveRating != 0", "%s", "OBJECT NOT INTIALIZED");
    return m_curveRating[index];
}

const Ogre::Vector3& VertexPath::GetDirection(unsigned long index) const
{
    SYS_ASSERT_TEXT(m_directions != 0, "m_directions!=0", "%s", "BUFFER NOT INITIALIZED");
    SYS_ASSERT_TEXT(index < m_numElements, "_index<m_numElements", "%s", "INVALID INDEX");
    return m_directions[index];
}

// Direction of the segment that the last MoveTo stopped on, or of segment 0 straight after Load.
const Ogre::Vector3& VertexPath::GetCurrentDirection() const
{
    SYS_ASSERT_TEXT(m_directions != 0, "m_directions!=0", "%s", "BUFFER NOT INITIALIZED");
    SYS_ASSERT_TEXT(m_currentIndex < m_numElements, "m_currentIndex < m_numElements", "%s", "INVALID INDEX");
    return m_directions[m_currentIndex];
}
} // namespace Base
