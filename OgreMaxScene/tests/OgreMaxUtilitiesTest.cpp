/*
 * Pins down how OgreMaxUtilities turns scene-file text and XML into engine values. The word
 * parsers are checked by two tables, one of accepted words and one of refused ones, whose rows
 * reach the typed parsers through wrappers sharing one int signature. The attribute, element and
 * list readers are fed small XML snippets held by Element, so they need no scene. The last tests
 * derive from the support fixture because they touch lights, nodes and resource groups. Many
 * expectations fix defaults and odd inputs, so a change in a fallback shows up here first.
 */
#include "OgreMaxTestSupport.h"
#include "OgreMaxUtilities.h"

#include <OgreLight.h>
#include <OgreSceneNode.h>

#include <tinyxml.h>

// The installed engine marks the scene types deprecated; scene files still name them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using OgreMax::OgreMaxUtilities;
namespace Types = OgreMax::Types;

namespace
{
// Parses one element from text; the document lives as long as the returned holder.
struct Element
{
    // A parse error is not reported here; a snippet without a root simply leaves element null. The
    // pointer leads into this object's own document, so a copied Element would still point into
    // the tree of the one it was copied from.
    explicit Element(const char* xml)
    {
        document.Parse(xml);
        element = document.RootElement();
    }
    TiXmlDocument document;
    // Owned by document, so it must not be deleted or used after the holder has gone.
    const TiXmlElement* element = nullptr;
};

// Words accepted by the vocabularies, spelled in mixed case: matching ignores case.
struct VocabularyCase
{
    const char* text;
    // Held as int so that enumerators of unrelated types, queue numbers and booleans fit in one
    // table.
    int expected;
    // A plain function pointer, which lets each row choose its parser; the text becomes a
    // temporary std::string at the call.
    int (*parse)(const std::string&);
};

// This and the wrappers below give parsers with different return types the one signature the
// tables need. They catch nothing, so an exception from the parser reaches the test unchanged.
int UpAxis(const std::string& t)
{
    return OgreMaxUtilities::ParseUpAxis(t);
}
int LightType(const std::string& t)
{
    return OgreMaxUtilities::ParseLightType(t);
}
int Projection(const std::string& t)
{
    return OgreMaxUtilities::ParseProjectionType(t);
}
int BillboardType(const std::string& t)
{
    return OgreMaxUtilities::ParseBillboardType(t);
}
int Origin(const std::string& t)
{
    return OgreMaxUtilities::ParseBillboardOrigin(t);
}
int RotationType(const std::string& t)
{
    return OgreMaxUtilities::ParseBillboardRotationType(t);
}
int FogMode(const std::string& t)
{
    return OgreMaxUtilities::ParseFogMode(t);
}
int Usage(const std::string& t)
{
    return OgreMaxUtilities::ParseHardwareBufferUsage(t);
}
int Space(const std::string& t)
{
    return OgreMaxUtilities::ParseTransformSpace(t);
}
int Volume(const std::string& t)
{
    return OgreMaxUtilities::ParseBoundingVolumeType(t);
}
int Shadow(const std::string& t)
{
    return OgreMaxUtilities::ParseShadowTechnique(t);
}
int Interpolation(const std::string& t)
{
    return OgreMaxUtilities::ParseAnimationInterpolationMode(t);
}
int RotationInterpolation(const std::string& t)
{
    return OgreMaxUtilities::ParseAnimationRotationInterpolationMode(t);
}
int NodeVisibility(const std::string& t)
{
    return OgreMaxUtilities::ParseNodeVisibility(t);
}
int ObjectVisibility(const std::string& t)
{
    return OgreMaxUtilities::ParseObjectVisibility(t);
}
int TextureType(const std::string& t)
{
    return OgreMaxUtilities::ParseTextureType(t);
}
int RenderQueue(const std::string& t)
{
    return OgreMaxUtilities::ParseRenderQueue(t);
}
int PixelFormat(const std::string& t)
{
    return OgreMaxUtilities::ParsePixelFormat(t);
}
// The bool becomes 1 or 0, which is what the table rows expect.
int Bool(const std::string& t)
{
    return OgreMaxUtilities::ParseBool(t);
}
// This parser differs from the others: it reports success by its return value and hands the type
// back through a reference, so the wrapper has to fold both into one int.
int SceneManagerType(const std::string& t)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Left unset on purpose of the call below, and read only when the parser says it knew the
    // word.
    Ogre::SceneType type;
    const bool known = OgreMaxUtilities::ParseSceneManager(t, type);
#pragma GCC diagnostic pop
    // An unknown word becomes -1, which lets the table expect a miss as an ordinary value and not
    // as an exception.
    return known ? static_cast<int>(type) : -1;
}

// The render queue rows are sums. "Overlay + 3" is 100 + 3 = 103, while "overlay+10" would be 110
// and stops at 105. "queue9+40" is 90 + 40 = 130 and stops there too, and "queue1 + 2" is 10 + 2 =
// 12, blanks around the plus being allowed. A bare "300" wraps to 300 - 256 = 44 and is not
// capped. An offset that is no number, as in "main+x", leaves the base of 50. Fog modes and node
// visibilities answer an unknown word with a fallback, so they have no row in the failure table.
const VocabularyCase VOCABULARY[] = {
    {"Y", Types::UP_AXIS_Y, UpAxis},
    {"z", Types::UP_AXIS_Z, UpAxis},
    {"POINT", Ogre::Light::LT_POINT, LightType},
    {"Directional", Ogre::Light::LT_DIRECTIONAL, LightType},
    {"spot", Ogre::Light::LT_SPOTLIGHT, LightType},
    {"Perspective", Ogre::PT_PERSPECTIVE, Projection},
    {"orthographic", Ogre::PT_ORTHOGRAPHIC, Projection},
    {"point", Ogre::BBT_POINT, BillboardType},
    {"OrientedCommon", Ogre::BBT_ORIENTED_COMMON, BillboardType},
    {"orientedself", Ogre::BBT_ORIENTED_SELF, BillboardType},
    {"perpendicularCommon", Ogre::BBT_PERPENDICULAR_COMMON, BillboardType},
    {"PerpendicularSelf", Ogre::BBT_PERPENDICULAR_SELF, BillboardType},
    {"TopLeft", Ogre::BBO_TOP_LEFT, Origin},
    {"topcenter", Ogre::BBO_TOP_CENTER, Origin},
    {"topright", Ogre::BBO_TOP_RIGHT, Origin},
    {"centerleft", Ogre::BBO_CENTER_LEFT, Origin},
    {"Center", Ogre::BBO_CENTER, Origin},
    {"centerright", Ogre::BBO_CENTER_RIGHT, Origin},
    {"bottomleft", Ogre::BBO_BOTTOM_LEFT, Origin},
    {"bottomcenter", Ogre::BBO_BOTTOM_CENTER, Origin},
    {"BOTTOMRIGHT", Ogre::BBO_BOTTOM_RIGHT, Origin},
    {"Vertex", Ogre::BBR_VERTEX, RotationType},
    {"texcoord", Ogre::BBR_TEXCOORD, RotationType},
    {"EXP", Ogre::FOG_EXP, FogMode},
    {"exp2", Ogre::FOG_EXP2, FogMode},
    {"Linear", Ogre::FOG_LINEAR, FogMode},
    {"fog", Ogre::FOG_NONE, FogMode}, // outside: no error
    {"Static", Ogre::HardwareBuffer::HBU_STATIC, Usage},
    {"dynamic", Ogre::HardwareBuffer::HBU_DYNAMIC, Usage},
    {"writeOnly", Ogre::HardwareBuffer::HBU_WRITE_ONLY, Usage},
    {"staticwriteonly", Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, Usage},
    {"DynamicWriteOnly", Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY, Usage},
    {"Local", Ogre::Node::TS_LOCAL, Space},
    {"parent", Ogre::Node::TS_PARENT, Space},
    {"WORLD", Ogre::Node::TS_WORLD, Space},
    {"Sphere", Types::BoundingVolume::SPHERE, Volume},
    {"box", Types::BoundingVolume::BOX, Volume},
    {"mesh", Types::BoundingVolume::MESH, Volume},
    {"None", Ogre::SHADOWTYPE_NONE, Shadow},
    {"stencilModulative", Ogre::SHADOWTYPE_STENCIL_MODULATIVE, Shadow},
    {"stenciladditive", Ogre::SHADOWTYPE_STENCIL_ADDITIVE, Shadow},
    {"TextureModulative", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE, Shadow},
    {"textureadditive", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE, Shadow},
    {"texturemodulativeintegrated", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED, Shadow},
    {"TextureAdditiveIntegrated", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED, Shadow},
    {"LINEAR", Ogre::Animation::IM_LINEAR, Interpolation},
    {"spline", Ogre::Animation::IM_SPLINE, Interpolation},
    {"linear", Ogre::Animation::RIM_LINEAR, RotationInterpolation},
    {"Spherical", Ogre::Animation::RIM_SPHERICAL, RotationInterpolation},
    {"Visible", Types::NODE_VISIBLE, NodeVisibility},
    {"hidden", Types::NODE_HIDDEN, NodeVisibility},
    {"TreeVisible", Types::NODE_TREE_VISIBLE, NodeVisibility},
    {"treehidden", Types::NODE_TREE_HIDDEN, NodeVisibility},
    {"sometimes", Types::NODE_VISIBILITY_DEFAULT, NodeVisibility}, // outside: no error
    {"", Types::OBJECT_VISIBILITY_DEFAULT, ObjectVisibility},
    {"TRUE", Types::OBJECT_VISIBLE, ObjectVisibility},
    {"no", Types::OBJECT_HIDDEN, ObjectVisibility},
    {"1D", Ogre::TEX_TYPE_1D, TextureType},
    {"2d", Ogre::TEX_TYPE_2D, TextureType},
    {"3d", Ogre::TEX_TYPE_3D, TextureType},
    {"Cubic", Ogre::TEX_TYPE_CUBE_MAP, TextureType},
    {"Generic", Ogre::ST_GENERIC, SceneManagerType},
    {"exteriorclose", Ogre::ST_EXTERIOR_CLOSE, SceneManagerType},
    {"ExteriorFar", Ogre::ST_EXTERIOR_FAR, SceneManagerType},
    {"exteriorrealfar", Ogre::ST_EXTERIOR_REAL_FAR, SceneManagerType},
    {"INTERIOR", Ogre::ST_INTERIOR, SceneManagerType},
    {"OctreeSceneManager", -1, SceneManagerType}, // not a scene type: a factory name
    // Booleans: false only for false, no, 0 and the empty text.
    {"No", 0, Bool},
    {"FALSE", 0, Bool},
    {"0", 0, Bool},
    {"", 0, Bool},
    {"yes", 1, Bool},
    {"1", 1, Bool},
    {"true", 1, Bool},
    {"maybe", 1, Bool},
    // Render queues: names ignore case, digits are taken modulo 256, offsets are capped at max.
    {"", 50, RenderQueue},
    {"MAIN", 50, RenderQueue},
    {"Overlay + 3", 103, RenderQueue},
    {"overlay+10", 105, RenderQueue},
    {"queue9+40", 105, RenderQueue},
    {"queue1 + 2", 12, RenderQueue},
    {"background", 0, RenderQueue},
    {"SkiesLate", 95, RenderQueue},
    {"WorldGeometry2", 75, RenderQueue},
    {"42", 42, RenderQueue},
    {"7", 7, RenderQueue},
    {"300", 44, RenderQueue},
    {"main+x", 50, RenderQueue},
    // Pixel formats are exact names.
    {"PF_L8", Ogre::PF_L8, PixelFormat},
    {"PF_A8R8G8B8", Ogre::PF_A8R8G8B8, PixelFormat},
    {"PF_FLOAT16_RGBA", Ogre::PF_FLOAT16_RGBA, PixelFormat},
    {"PF_SHORT_RGB", Ogre::PF_SHORT_RGB, PixelFormat},
    {"PF_DEPTH", Ogre::PF_DEPTH, PixelFormat},
};

// Empty because TEST_P only needs a suite type that names its parameter; a new word needs a table
// row and no new code.
class Vocabulary : public ::testing::TestWithParam<VocabularyCase>
{
};

// Runs once for each table row, so one wrong word does not hide the results of the others.
TEST_P(Vocabulary, MapsWordToValue)
{
    const VocabularyCase& c = GetParam();
    // The text is added to the message because googletest names the instances by index, which
    // alone would not tell which word failed.
    EXPECT_EQ(c.expected, c.parse(c.text)) << "text: '" << c.text << "'";
}

// ValuesIn copies the rows; the pointers inside them stay valid since they refer to string
// literals and functions.
INSTANTIATE_TEST_SUITE_P(AllVocabularies, Vocabulary, ::testing::ValuesIn(VOCABULARY));

// Words outside a failing vocabulary: the exception carries the fixed message and the text as given.
struct VocabularyFailureCase
{
    const char* text;
    int (*parse)(const std::string&);
    // The whole expected description: the fixed part followed by the input exactly as it was
    // passed.
    const char* message;
    // The expected source names class and method, so a parser that reports under another parser's
    // name fails the test.
    const char* source;
};

// Several rows are near misses. "Cubic" is a texture type but no interpolation mode, and
// "mainqueue" begins with a queue name yet is refused as a whole. "pf_l8" fails by case alone and
// " PF_L8" by its leading blank, since pixel formats are compared exactly. The two blanks in that
// last message are intended: one belongs to the fixed text and one to the untrimmed input.
const VocabularyFailureCase VOCABULARY_FAILURES[] = {
    {"x", UpAxis, "Invalid up axis specified: x", "OgreMaxUtilities::ParseUpAxis"},
    {"", UpAxis, "Invalid up axis specified: ", "OgreMaxUtilities::ParseUpAxis"},
    {"Area", LightType, "Invalid light type specified: Area", "OgreMaxUtilities::ParseLightType"},
    {"Fisheye", Projection, "Invalid projection type specified: Fisheye",
     "OgreMaxUtilities::ParseProjectionType"},
    {"sprite", BillboardType, "Invalid billboard type specified: sprite",
     "OgreMaxUtilities::ParseBillboardType"},
    {"middle", Origin, "Invalid billboard origin specified: middle",
     "OgreMaxUtilities::ParseBillboardOrigin"},
    {"Pixel", RotationType, "Invalid billboard rotation type specified: Pixel",
     "OgreMaxUtilities::ParseBillboardRotationType"},
    {"Streaming", Usage, "Invalid hardware buffer usage specified: Streaming",
     "OgreMaxUtilities::ParseHardwareBufferUsage"},
    {"Screen", Space, "Invalid transform space specified: Screen", "OgreMaxUtilities::ParseTransformSpace"},
    {"", Volume, "Invalid bounding volume type specified: ", "OgreMaxUtilities::ParseBoundingVolumeType"},
    {"Soft", Shadow, "Invalid shadow technique specified: Soft", "OgreMaxUtilities::ParseShadowTechnique"},
    {"Cubic", Interpolation, "Invalid animation interpolation mode specified: Cubic",
     "OgreMaxUtilities::ParseAnimationInterpolationMode"},
    {"Slerp", RotationInterpolation, "Invalid animation rotation interpolation mode specified: Slerp",
     "OgreMaxUtilities::ParseAnimationRotationInterpolationMode"},
    {"4d", TextureType, "Invalid texture type specified: 4d", "OgreMaxUtilities::ParseTextureType"},
    {"mainqueue", RenderQueue, "Invalid render queue specified: mainqueue",
     "OgreMaxUtilities::ParseRenderQueue"},
    {"pf_l8", PixelFormat, "Invalid pixel format specified: pf_l8", "OgreMaxUtilities::ParsePixelFormat"},
    {" PF_L8", PixelFormat, "Invalid pixel format specified:  PF_L8", "OgreMaxUtilities::ParsePixelFormat"},
};

// A separate suite, because its rows carry a message and a source in place of an expected value.
class VocabularyFailure : public ::testing::TestWithParam<VocabularyFailureCase>
{
};

// Uses try and catch where a plain throw check would not do, since both the description and the
// source of the caught exception are compared.
TEST_P(VocabularyFailure, RaisesInvalidParametersWithInputText)
{
    const VocabularyFailureCase& c = GetParam();
    try
    {
        c.parse(c.text);
        // Reached only when the parser returned normally. ADD_FAILURE records the failure without
        // throwing, so the handler below is not entered by it.
        ADD_FAILURE() << "no exception for '" << c.text << "'";
    }
    catch (const Ogre::InvalidParametersException& e)
    {
        EXPECT_EQ(OgreMaxTest::Described(c.message), e.getDescription());
        EXPECT_EQ(OgreMaxTest::Described(c.source), e.getSource());
    }
}

// The prefix may repeat the one used above because googletest joins it with the suite name, and
// the suites differ.
INSTANTIATE_TEST_SUITE_P(AllVocabularies, VocabularyFailure, ::testing::ValuesIn(VOCABULARY_FAILURES));

// One element serves all the readers. Each typed reader is tried on a given value, on a missing or
// empty attribute, or on both, and the defaults passed in differ from the stored values so that
// the two cannot be confused.
TEST(AttributeReaders, AbsentOrEmptyGiveTheDefault)
{
    Element e(R"(<e empty="" real="2.5" int="-7" uint="12" flag="no" word="text" pf="PF_R8G8B8" tex="cubic"
                    nodeVis="treehidden" objVis="false" junk="abc" />)");
    // Without a third argument the string reader falls back to an empty string.
    EXPECT_EQ("", OgreMaxUtilities::GetStringAttribute(e.element, "absent"));
    EXPECT_EQ("fallback", OgreMaxUtilities::GetStringAttribute(e.element, "empty", "fallback"));
    EXPECT_EQ("text", OgreMaxUtilities::GetStringAttribute(e.element, "word", "fallback"));
    EXPECT_FLOAT_EQ(9.0f, OgreMaxUtilities::GetRealAttribute(e.element, "empty", 9.0f));
    EXPECT_FLOAT_EQ(2.5f, OgreMaxUtilities::GetRealAttribute(e.element, "real", 9.0f));
    // The default of 9 stands in for a missing or empty attribute only; text that is present but
    // unreadable does not bring it back.
    EXPECT_FLOAT_EQ(0.0f,
                    OgreMaxUtilities::GetRealAttribute(e.element, "junk", 9.0f)); // not a number reads as 0
    EXPECT_EQ(-7, OgreMaxUtilities::GetIntAttribute(e.element, "int", 3));
    EXPECT_EQ(3, OgreMaxUtilities::GetIntAttribute(e.element, "absent", 3));
    EXPECT_EQ(12u, OgreMaxUtilities::GetUIntAttribute(e.element, "uint", 4));
    EXPECT_EQ(4u, OgreMaxUtilities::GetUIntAttribute(e.element, "empty", 4));
    EXPECT_FALSE(OgreMaxUtilities::GetBoolAttribute(e.element, "flag", true));
    // The reader must test for emptiness before it parses: ParseBool turns empty text into false,
    // which would lose the default of true.
    EXPECT_TRUE(OgreMaxUtilities::GetBoolAttribute(e.element, "empty", true));
    EXPECT_EQ(Ogre::PF_R8G8B8, OgreMaxUtilities::GetPixelFormatAttribute(e.element, "pf", Ogre::PF_L8));
    EXPECT_EQ(Ogre::PF_L8, OgreMaxUtilities::GetPixelFormatAttribute(e.element, "empty", Ogre::PF_L8));
    EXPECT_EQ(Ogre::TEX_TYPE_CUBE_MAP,
              OgreMaxUtilities::GetTextureTypeAttribute(e.element, "tex", Ogre::TEX_TYPE_2D));
    EXPECT_EQ(Ogre::TEX_TYPE_2D,
              OgreMaxUtilities::GetTextureTypeAttribute(e.element, "absent", Ogre::TEX_TYPE_2D));
    // The two visibility readers take no default argument; their fallback is the DEFAULT
    // enumerator of each type, as the empty and absent cases below show.
    EXPECT_EQ(Types::NODE_TREE_HIDDEN, OgreMaxUtilities::GetNodeVisibilityAttribute(e.element, "nodeVis"));
    EXPECT_EQ(Types::NODE_VISIBILITY_DEFAULT,
              OgreMaxUtilities::GetNodeVisibilityAttribute(e.element, "empty"));
    EXPECT_EQ(Types::OBJECT_HIDDEN, OgreMaxUtilities::GetObjectVisibilityAttribute(e.element, "objVis"));
    EXPECT_EQ(Types::OBJECT_VISIBILITY_DEFAULT,
              OgreMaxUtilities::GetObjectVisibilityAttribute(e.element, "absent"));
}

// Each snippet leaves out some components, so every expected value mixes what was given with what
// the reader fills in.
TEST(ElementReaders, ComponentsHaveTheirOwnDefaults)
{
    Element color(R"(<c r="0.5" />)");
    // Missing colour channels become 0 but missing alpha becomes 1, so a colour without "a" is
    // opaque.
    EXPECT_EQ(Ogre::ColourValue(0.5f, 0, 0, 1), OgreMaxUtilities::LoadColor(color.element));

    Element xyz(R"(<p y="2" />)");
    EXPECT_EQ(Ogre::Vector3(0, 2, 0), OgreMaxUtilities::LoadXYZ(xyz.element));

    // One element is read in two ways, to prove that the plain and the plane-prefixed attributes
    // do not mix.
    Element plane(R"(<p y="1" d="-3" planeX="1" />)");
    const Ogre::Plane loaded = OgreMaxUtilities::LoadPlane(plane.element);
    EXPECT_EQ(Ogre::Vector3(0, 1, 0), loaded.normal);
    // The offset is stored as written. Ogre's constructor from a normal and a constant negates the
    // constant, so building the plane that way would give 3.
    EXPECT_FLOAT_EQ(-3, loaded.d);
    // Only planeX is present, so x is 1 from the element while y, z and d come from the arguments
    // 0, 1 and 7. The plain y of 1 and d of -3 are not picked up. The normal (1, 0, 1) also shows
    // that the result is not scaled to unit length.
    const Ogre::Plane attributes = OgreMaxUtilities::GetPlaneAttributes(plane.element, 0, 0, 1, 7);
    EXPECT_EQ(Ogre::Vector3(1, 0, 1), attributes.normal);
    EXPECT_FLOAT_EQ(7, attributes.d);

    Element vector4(R"(<v w="4" />)");
    EXPECT_EQ(Ogre::Vector4(0, 0, 0, 4), OgreMaxUtilities::GetVector4Attributes(vector4.element));

    Element rect(R"(<r left="1" bottom="2" />)");
    // FloatRect takes left, top, right, bottom, so the 2 given as bottom lands in the last place.
    EXPECT_EQ(Ogre::FloatRect(1, 0, 0, 2), OgreMaxUtilities::LoadFloatRectangle(rect.element));

    Element clipping(R"(<clipping far="" />)");
    // Both start at -1, a value no default uses, so the checks prove that the reader wrote them
    // even though "near" is missing and "far" is empty.
    float nearClip = -1, farClip = -1;
    OgreMaxUtilities::LoadClipping(clipping.element, nearClip, farClip);
    EXPECT_FLOAT_EQ(1.0f, nearClip);
    EXPECT_FLOAT_EQ(10000.0f, farClip);

    Element usage(R"(<vertexBuffer useShadow="false" />)");
    // Both variables start out different from the expected results. The usage has no attribute and
    // must still be overwritten with the static write-only default.
    Ogre::HardwareBuffer::Usage bufferUsage = Ogre::HardwareBuffer::HBU_DYNAMIC;
    bool shadowed = true;
    OgreMaxUtilities::LoadBufferUsage(usage.element, bufferUsage, shadowed);
    EXPECT_EQ(Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, bufferUsage);
    EXPECT_FALSE(shadowed);

    Element reference(R"(<userDataReference />)");
    // An element without content clears the old text. GetChildText, tested further down, leaves
    // its output alone in a similar case.
    std::string text = "old";
    OgreMaxUtilities::LoadUserDataReference(reference.element, text);
    EXPECT_EQ("", text);
}

// A rotation may be written as quaternion, axis with angle, or Euler angles. The reader picks the
// form from which attributes exist and not from their values, and the snippets here mix or leave
// out attributes to show the order of choice.
TEST(ElementReaders, RotationFormsByPresence)
{
    const float quarter = Ogre::Math::HALF_PI;
    // The quaternion wins over the angles, and is used as given.
    Element both(R"(<r qx="0" qy="0" qz="0.6" qw="0.8" angleX="1" />)");
    // Ogre's constructor takes w first, so qw 0.8 leads and qz 0.6 comes last.
    EXPECT_TRUE(Ogre::Quaternion(0.8f, 0, 0, 0.6f) == OgreMaxUtilities::LoadRotation(both.element));
    // An empty "qx" is still present: the quaternion form with zeros.
    Element emptyQ(R"(<r qx="" qw="1" axisX="1" angle="1" />)");
    // The empty qx reads as 0, and with qw 1 the result is no rotation. Had the axis form been
    // chosen, the angle of 1 would have turned it about x.
    EXPECT_TRUE(Ogre::Quaternion(1, 0, 0, 0) == OgreMaxUtilities::LoadRotation(emptyQ.element));

    Element axis(R"(<r axisX="0" axisY="1" angle="1.5707963" />)");
    Element axisYOnly(R"(<r axisY="1" angle="1.5707963" />)"); // "axisX" decides the form
    // With axisX missing, neither axisY nor angle is looked at, and the result is the identity
    // instead of a quarter turn.
    EXPECT_TRUE(Ogre::Quaternion::IDENTITY == OgreMaxUtilities::LoadRotation(axisYOnly.element));
    const Ogre::Quaternion axisRotation = OgreMaxUtilities::LoadRotation(axis.element);
    // A quarter turn about y carries +x to -z in a right-handed system. The tolerance covers the
    // rounded angle in the text and float arithmetic.
    EXPECT_TRUE((axisRotation * Ogre::Vector3::UNIT_X).positionEquals(Ogre::Vector3(0, 0, -1), 1e-5f));

    Element angles(R"(<r angleX="1.5707963" />)");
    const Ogre::Quaternion xRotation = OgreMaxUtilities::LoadRotation(angles.element);
    // Angles are radians, and the missing ones count as 0: a quarter turn about x alone carries +y
    // to +z.
    EXPECT_TRUE((xRotation * Ogre::Vector3::UNIT_Y).positionEquals(Ogre::Vector3(0, 0, 1), 1e-5f));

    Element none(R"(<r />)");
    EXPECT_TRUE(Ogre::Quaternion::IDENTITY == OgreMaxUtilities::LoadRotation(none.element));

    // "order" picks the Euler function by its first two characters; angles always go X, Y, Z.
    struct OrderCase
    {
        const char* order;
        // A pointer to a member function lets each row name the matrix function whose result the
        // reader has to match.
        void (Ogre::Matrix3::*make)(const Ogre::Radian&, const Ogre::Radian&, const Ogre::Radian&);
    };
    // The first character x or y selects that group and anything else the z group; the second then
    // decides within the group. This is case-sensitive: in "XY" the capital X falls to the z group
    // and the capital Y is no x, giving ZYX, while "Yx" falls to the z group with a real x, giving
    // ZXY. A lone "x" ends up at XYZ.
    const OrderCase orders[] = {
        {"", &Ogre::Matrix3::FromEulerAnglesXYZ},    {"x", &Ogre::Matrix3::FromEulerAnglesXYZ},
        {"xyz", &Ogre::Matrix3::FromEulerAnglesXYZ}, {"xzy", &Ogre::Matrix3::FromEulerAnglesXZY},
        {"yxz", &Ogre::Matrix3::FromEulerAnglesYXZ}, {"yzx", &Ogre::Matrix3::FromEulerAnglesYZX},
        {"zxy", &Ogre::Matrix3::FromEulerAnglesZXY}, {"zyx", &Ogre::Matrix3::FromEulerAnglesZYX},
        {"XY", &Ogre::Matrix3::FromEulerAnglesZYX},  {"Yx", &Ogre::Matrix3::FromEulerAnglesZXY}};
    for (const OrderCase& c : orders)
    {
        // std::to_string writes six decimals, so the reader sees 1.570796 while the expected
        // matrix uses the full float value.
        const std::string xml = std::string("<r angleX=\"0.3\" angleY=\"") + std::to_string(quarter) +
                                "\" angleZ=\"-0.7\" order=\"" + c.order + "\" />";
        Element element(xml.c_str());
        Ogre::Matrix3 matrix;
        (matrix.*c.make)(Ogre::Radian(0.3f), Ogre::Radian(quarter), Ogre::Radian(-0.7f));
        const Ogre::Quaternion expected(matrix);
        // The tolerance of 1e-4 radians absorbs that rounding. equals compares the rotation and
        // not the components, so a quaternion and its negative, which describe the same turn, both
        // match.
        EXPECT_TRUE(expected.equals(OgreMaxUtilities::LoadRotation(element.element), Ogre::Radian(1e-4f)))
            << "order '" << c.order << "'";
    }
}

// The three readers treat children differently: subentities are placed by index, while custom
// parameters and note tracks are appended in document order. Children with other element names are
// skipped by all three.
TEST(ListReaders, SubentitiesCustomParametersAndNoteTracks)
{
    // Positions come from "index"; an index outside the list is ignored, others stay empty.
    Element subentities(R"(<subentities>
        <subentity index="2" materialName="C" />
        <subentity materialName="A" />
        <subentity index="9" materialName="Z" />
        <subentity index="-1" materialName="Z" />
        <other />
    </subentities>)");
    std::vector<Types::EntityParameters::Subentity> list;
    OgreMaxUtilities::LoadSubentities(subentities.element, list);
    // The list is sized by the four subentity children, not by the highest index. "C" goes to slot
    // 2, "A" has no index and goes to slot 0, and 9 and -1 lie outside 0 to 3. ASSERT stops the
    // test here, since the lines below index the list.
    ASSERT_EQ(4u, list.size());
    EXPECT_EQ("A", list[0].materialName);
    EXPECT_EQ("", list[1].materialName);
    EXPECT_EQ("C", list[2].materialName);
    EXPECT_EQ("", list[3].materialName);

    Element parameters(R"(<customParameters>
        <customParameter id="4" x="1" y="2" z="3" w="4" />
        <ignored id="9" />
        <customParameter y="5" />
    </customParameters>)");
    std::vector<Types::CustomParameter> custom;
    OgreMaxUtilities::LoadCustomParameters(parameters.element, custom);
    ASSERT_EQ(2u, custom.size());
    EXPECT_EQ(4u, custom[0].id);
    EXPECT_EQ(Ogre::Vector4(1, 2, 3, 4), custom[0].value);
    // A missing id reads as 0 and the entry is still kept, with only y set in its value.
    EXPECT_EQ(0u, custom[1].id);
    EXPECT_EQ(Ogre::Vector4(0, 5, 0, 0), custom[1].value);

    Element tracks(R"(<noteTracks>
        <noteTrack name="cues"><note time="1.5">go</note><note><!-- silent --></note></noteTrack>
        <other />
        <noteTrack name="empty" />
    </noteTracks>)");
    std::vector<Types::NoteTrack> noteTracks;
    OgreMaxUtilities::LoadNoteTracks(tracks.element, noteTracks);
    // A track without notes is kept as an entry with an empty list, so the count is 2.
    ASSERT_EQ(2u, noteTracks.size());
    EXPECT_EQ("cues", noteTracks[0].name);
    ASSERT_EQ(2u, noteTracks[0].notes.size());
    EXPECT_FLOAT_EQ(1.5f, noteTracks[0].notes[0].time);
    EXPECT_EQ("go", noteTracks[0].notes[0].text);
    // A note that holds nothing but an XML comment still counts as a note; its text stays empty
    // and the comment's words do not leak in.
    EXPECT_EQ("", noteTracks[0].notes[1].text);
    EXPECT_TRUE(noteTracks[1].notes.empty());
}

// Covers the walking helpers, which differ in depth: one count goes through the whole tree, the
// other looks at direct children only.
TEST(ElementWalking, CountsAndChildText)
{
    Element tree(R"(<node><node><node /></node>text<!-- c --><entity /><node /></node>)");
    // The element passed in is counted as well: the root, its first child, the grandchild and the
    // last child make 4.
    EXPECT_EQ(4u, OgreMaxUtilities::GetElementCount(tree.element, "node"));
    // Only the first and the last child are direct "node" children; the grandchild and the root
    // are left out.
    EXPECT_EQ(2u, OgreMaxUtilities::GetChildElementCount(tree.element, "node"));
    // A null second argument starts the walk, and passing the previous result moves it on by one.
    const TiXmlElement* first = OgreMaxUtilities::IterateChildElements(tree.element, nullptr);
    const TiXmlElement* second = OgreMaxUtilities::IterateChildElements(tree.element, first);
    EXPECT_EQ("entity", second->ValueStr()); // text and comments are skipped
    // A null parent ends the walk at once, so a caller can iterate over an optional element
    // without checking it first.
    EXPECT_EQ(nullptr, OgreMaxUtilities::IterateChildElements(nullptr, nullptr));

    std::string text = "unchanged";
    Element comment(R"(<userData><!-- only a comment --></userData>)");
    OgreMaxUtilities::GetChildText(comment.element, text);
    // Without a text child the output is left untouched, so a caller has to set its own starting
    // value.
    EXPECT_EQ("unchanged", text);
    Element abc(R"(<userData>abc</userData>)");
    OgreMaxUtilities::GetChildText(abc.element, text);
    EXPECT_EQ("abc", text);
}

// Covers the volume reader: type matching, the limits on mesh faces, fields read for other types,
// and the failure without a type.
TEST(ElementReaders, BoundingVolumes)
{
    Types::BoundingVolume mesh;
    Element faces(R"(<boundingVolume type="Mesh" faceCount="2">
        <faces>
            <face><v x="1" /><v y="1" /><v z="1" /><v x="9" /></face>
            <face><v x="2" /></face>
            <face><v x="3" /></face>
        </faces>
    </boundingVolume>)");
    OgreMaxUtilities::LoadBoundingVolume(faces.element, mesh);
    EXPECT_EQ(Types::BoundingVolume::MESH, mesh.type);
    // Three faces are given but faceCount is 2, so the third is dropped.
    ASSERT_EQ(2u, mesh.meshFaces.size());
    // A face holds three vertices. The third is z 1, and the fourth one with x 9 is ignored and
    // overwrites nothing.
    EXPECT_EQ(Ogre::Vector3(0, 0, 1), mesh.meshFaces[0].vertex[2]);
    EXPECT_EQ(Ogre::Vector3(2, 0, 0), mesh.meshFaces[1].vertex[0]);
    EXPECT_EQ(Ogre::Vector3::ZERO, mesh.meshFaces[1].vertex[1]); // not given: zero

    // A count far beyond the faces given allocates only what the file holds.
    const struct
    {
        const char* xml;
        // The expected size is the smaller of the declared count and the faces present, and never
        // below zero: 30000000 with two faces gives 2, the largest int with none gives 0, 1 with
        // two faces gives 1, and -4 with one face gives 0.
        size_t faces;
    } counts[] = {
        {R"(<boundingVolume type="mesh" faceCount="30000000"><faces><face/><face/></faces></boundingVolume>)",
         2},
        {R"(<boundingVolume type="mesh" faceCount="2147483647"/>)", 0},
        {R"(<boundingVolume type="mesh" faceCount="1"><faces><face/><face/></faces></boundingVolume>)", 1},
        {R"(<boundingVolume type="mesh" faceCount="-4"><faces><face/></faces></boundingVolume>)", 0},
    };
    for (const auto& c : counts)
    {
        // A fresh volume for each row, so that faces from the row before cannot affect the size.
        Types::BoundingVolume counted;
        Element element(c.xml);
        OgreMaxUtilities::LoadBoundingVolume(element.element, counted);
        EXPECT_EQ(c.faces, counted.meshFaces.size()) << c.xml;
    }

    Types::BoundingVolume box;
    Element boxElement(
        R"(<boundingVolume type="box" radius="3"><size x="1" y="2" z="3" /></boundingVolume>)");
    OgreMaxUtilities::LoadBoundingVolume(boxElement.element, box);
    EXPECT_EQ(Types::BoundingVolume::BOX, box.type);
    // The radius is read although the type is box, so a field that does not belong to the type is
    // still filled in.
    EXPECT_FLOAT_EQ(3, box.sphereRadius);
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), box.boxSize);

    Types::BoundingVolume untyped;
    Element noType(R"(<boundingVolume radius="1" />)");
    // The missing type reaches the type parser as empty text, so the message ends after the colon
    // and its blank.
    EXPECT_OGRE_THROW(OgreMaxUtilities::LoadBoundingVolume(noType.element, untyped),
                      Ogre::InvalidParametersException, "Invalid bounding volume type specified: ");
}

// Fixes the edge values of the number helpers, which callers might otherwise guess wrongly.
TEST(Numbers, DigitsAndPowersOfTwo)
{
    // Empty text passes because it has no character that is not a digit; a caller that needs a
    // number must test for emptiness itself.
    EXPECT_TRUE(OgreMaxUtilities::AllDigits(""));
    EXPECT_TRUE(OgreMaxUtilities::AllDigits("0123"));
    EXPECT_FALSE(OgreMaxUtilities::AllDigits("12a"));
    // Zero counts as a power of two here, so a caller that divides by the value has to rule it out
    // separately.
    EXPECT_TRUE(OgreMaxUtilities::IsPowerOfTwo(0));
    EXPECT_TRUE(OgreMaxUtilities::IsPowerOfTwo(64));
    EXPECT_FALSE(OgreMaxUtilities::IsPowerOfTwo(96));
    // The result is strictly larger, so a power of two moves to the next one: 8 gives 16, while 5
    // gives 8.
    const unsigned larger[][2] = {{0, 1}, {5, 8}, {8, 16}, {1024, 2048}};
    for (const auto& c : larger)
        EXPECT_EQ(c[1], OgreMaxUtilities::NextLargestPowerOfTwo(c[0])) << c[0];
    // The result is strictly smaller: 256 gives 128 and 300 gives 256. Below 1 there is no such
    // power and the result is 0.
    const unsigned smaller[][2] = {{300, 256}, {256, 128}, {1, 0}, {1000, 512}, {1024, 512}};
    for (const auto& c : smaller)
        EXPECT_EQ(c[1], OgreMaxUtilities::NextSmallestPowerOfTwo(c[0])) << c[0];
}

TEST(Paths, JoinAndAbsolute)
{
    struct JoinCase
    {
        const char* first;
        const char* second;
        const char* joined;
    };
    // Exactly one separator joins the parts. A separator already ending the first part is kept as
    // it is, even a backslash, and a leading one on the second part is dropped: "dir/" with
    // "\file" gives "dir/file". An absolute second part replaces the first, so "x" with "/abs"
    // gives "/abs".
    const JoinCase cases[] = {{"dir", "file.scene", "dir/file.scene"},
                              {"dir/", "\\file", "dir/file"},
                              {"", "a/b", "a/b"},
                              {"x", "/abs", "/abs"},
                              {"", "\\x", "x"},
                              {"dir\\", "f", "dir\\f"},
                              {"x", "/", "x/"}};
    for (const JoinCase& c : cases)
        EXPECT_EQ(c.joined, OgreMaxUtilities::JoinPath(c.first, c.second)) << c.first << " + " << c.second;
    // A lone slash is not absolute, which is why joining "x" with "/" above gives "x/" and not
    // "/".
    EXPECT_FALSE(OgreMaxUtilities::IsAbsolutePath("/"));
    EXPECT_TRUE(OgreMaxUtilities::IsAbsolutePath("/a"));
    EXPECT_FALSE(OgreMaxUtilities::IsAbsolutePath("a/b"));
    std::string name;
    // The name is returned through the first argument, with the suffix added to the base name.
    OgreMaxUtilities::CreateMovablePlaneName(name, "floor");
    EXPECT_EQ("floor_movable", name);
}

// Adds nothing of its own; it gives these tests a suite name of their own while the base supplies
// sceneManager.
class UtilitiesEngineTest : public OgreMaxTest::SceneTest
{
};

TEST_F(UtilitiesEngineTest, DefaultLightingOnceAndAmbientOnlyWhenBlack)
{
    // Ambient light is set to black first because the helper replaces it only in that case.
    sceneManager->setAmbientLight(Ogre::ColourValue::Black);
    EXPECT_TRUE(OgreMaxUtilities::SetDefaultLighting(sceneManager, Types::UP_AXIS_Z));
    // The second call finds the default light already there and returns false, so true means that
    // a light was added.
    EXPECT_FALSE(OgreMaxUtilities::SetDefaultLighting(sceneManager, Types::UP_AXIS_Z));
    Ogre::Light* light = sceneManager->getLight("__defaultDirectionalLight");
    EXPECT_EQ(Ogre::Light::LT_DIRECTIONAL, light->getType());
    EXPECT_EQ(Ogre::ColourValue(0.9f, 0.9f, 0.9f), light->getDiffuseColour());
    EXPECT_EQ(Ogre::ColourValue(0.2f, 0.2f, 0.2f), light->getSpecularColour());
    // The light shines along +x and downwards, and down depends on the up axis: (1, 0, -1) with z
    // up, (1, -1, 0) with y up in the second scene.
    EXPECT_TRUE(light->getDerivedDirection().positionEquals(Ogre::Vector3(1, 0, -1)));
    EXPECT_EQ(Ogre::ColourValue(0.2f, 0.2f, 0.2f), sceneManager->getAmbientLight());

    // Light names are unique within a scene manager, so a second manager is needed to see the
    // helper add its light again.
    Ogre::SceneManager* other = Ogre::Root::getSingleton().createSceneManager();
    other->setAmbientLight(Ogre::ColourValue(0.5f, 0.1f, 0.1f));
    EXPECT_TRUE(OgreMaxUtilities::SetDefaultLighting(other, Types::UP_AXIS_Y));
    // An ambient colour that is not black is kept, although the light itself is added.
    EXPECT_EQ(Ogre::ColourValue(0.5f, 0.1f, 0.1f), other->getAmbientLight());
    EXPECT_TRUE(other->getLight("__defaultDirectionalLight")
                    ->getDerivedDirection()
                    .positionEquals(Ogre::Vector3(1, -1, 0)));
    // The test created this manager itself and removes it here. The checks above are EXPECT and do
    // not return early, so a failed one still leads to this line.
    Ogre::Root::getSingleton().destroySceneManager(other);
}

// The lights on a parent and on its child act as probes: they show whether a visibility setting
// stops at the node's own objects or goes down the tree. The steps build on each other, so their
// order matters.
TEST_F(UtilitiesEngineTest, NodeVisibilityAndIdentityInitialState)
{
    Ogre::SceneNode* parent = sceneManager->getRootSceneNode()->createChildSceneNode();
    Ogre::SceneNode* child = parent->createChildSceneNode();
    Ogre::Light* parentLight = sceneManager->createLight();
    Ogre::Light* childLight = sceneManager->createLight();
    parent->attachObject(parentLight);
    child->attachObject(childLight);

    OgreMaxUtilities::SetNodeVisibility(parent, Types::NODE_HIDDEN);
    EXPECT_FALSE(parentLight->getVisible());
    // The plain hidden value affects only objects attached to the node itself, so the child's
    // light stays on.
    EXPECT_TRUE(childLight->getVisible());
    OgreMaxUtilities::SetNodeVisibility(parent, Types::NODE_TREE_HIDDEN);
    EXPECT_FALSE(childLight->getVisible());
    OgreMaxUtilities::SetNodeVisibility(parent, Types::NODE_VISIBILITY_DEFAULT);
    // The default value means no change. The child's light was hidden by the step before, and it
    // would be visible here if default were treated as visible.
    EXPECT_FALSE(childLight->getVisible());
    OgreMaxUtilities::SetNodeVisibility(parent, Types::NODE_TREE_VISIBLE);
    EXPECT_TRUE(childLight->getVisible());
    OgreMaxUtilities::SetNodeVisibility(parent, Types::NODE_VISIBLE);
    EXPECT_TRUE(parentLight->getVisible());

    child->setPosition(1, 2, 3);
    child->setScale(2, 2, 2);
    // Only the stored initial state becomes the identity; the current transform stays. A later
    // resetToInitialState would therefore put the node at the origin with scale 1 and not back at
    // (1, 2, 3).
    OgreMaxUtilities::SetIdentityInitialState(child);
    EXPECT_EQ(Ogre::Vector3(1, 2, 3), child->getPosition());
    EXPECT_EQ(Ogre::Vector3(2, 2, 2), child->getScale());
    EXPECT_EQ(Ogre::Vector3::ZERO, child->getInitialPosition());
    EXPECT_EQ(Ogre::Vector3::UNIT_SCALE, child->getInitialScale());
}

// Separates the two ways of failing: a file that cannot be found and a file that is found but is
// not XML raise different exceptions. Each attempt has its own document, so nothing is carried
// over.
TEST_F(UtilitiesEngineTest, ReadsXmlDocumentsThroughResourceGroups)
{
    TiXmlDocument document;
    // Found in its own group, and also when another group is named.
    OgreMaxUtilities::LoadXmlDocument("scene_loader_studio.scene", document, "General");
    // ASSERT ends the test on a null root, which the next line would dereference.
    ASSERT_NE(nullptr, document.RootElement());
    EXPECT_EQ("scene", document.RootElement()->ValueStr());

    TiXmlDocument missing;
    EXPECT_OGRE_THROW(OgreMaxUtilities::LoadXmlDocument("nowhere.scene", missing, OgreMaxTest::STUDIO_GROUP),
                      Ogre::FileNotFoundException, "Could not open XML file: nowhere.scene");
    TiXmlDocument broken;
    // The material script exists in the studio group, so opening it succeeds and the failure comes
    // from parsing.
    EXPECT_OGRE_THROW(OgreMaxUtilities::LoadXmlDocument("Studio.material", broken, OgreMaxTest::STUDIO_GROUP),
                      Ogre::InvalidStateException, "There was an error with the XML file: Studio.material");
}
} // namespace
