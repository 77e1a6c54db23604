/*
 * Turns elements and attributes of a scene XML document into Ogre values, and applies some of
 * those values to live nodes, entities and lights. LoadXmlDocument finds a file through the
 * resource groups and parses it; the loaders then walk child elements, and the attribute readers
 * pass text to the Parse functions, which map words to enum values. A missing or empty attribute
 * generally gives a default, while an unknown word raises an exception in the strict parsers and
 * falls back quietly in the lenient ones. Nothing is remembered between calls except constant
 * tables and names built on first use. The path and power-of-two helpers stand apart from the XML
 * work.
 */
#include "OgreMaxUtilities.h"

#include "OgreMaxException.h"

#include <OgreEntity.h>
#include <OgreMatrix3.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>

#include <tinyxml.h>

#include <algorithm>
#include <map>

// The installed engine marks the object-space light transforms deprecated; scene files still set them.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace OgreMax
{
namespace
{
// Works on a copy because Ogre's toLowerCase edits its argument in place, and the parsers still
// need the original spelling for their error messages.
std::string Lower(const std::string& text)
{
    std::string lower = text;
    Ogre::StringUtil::toLowerCase(lower);
    return lower;
}

// Ends the strict parsers when no known word matched. The noreturn mark lets a function with a
// return value finish on this call with no return statement after it, so the call must not come
// back. The rejected text is quoted as it was passed in, not in lower case.
[[noreturn]] void InvalidValue(const char* message, const std::string& text, const char* operation)
{
    OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALIDPARAMS, message + text,
                   std::string("OgreMaxUtilities::") + operation);
}

// Gives null both for an absent attribute and for one with empty text, so the typed readers need a
// single test to choose their default. The element is dereferenced at once and must not be null.
// The returned pointer belongs to the element's attribute, so use it before the document changes.
const char* RawAttribute(const TiXmlElement* element, const char* name)
{
    const char* value = element->Attribute(name);
    return (value != nullptr && value[0] != '\0') ? value : nullptr;
}
} // namespace

// A missing file and unparseable text are reported with different exception codes. After a normal
// return the document has a root element, so the caller can start walking from RootElement without
// a null test.
void OgreMaxUtilities::LoadXmlDocument(const std::string& fileName, TiXmlDocument& document,
                                       const std::string& resourceGroupName)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // The group found may differ from the one asked for. When the file is in no group at all the
    // asked name comes back unchanged, which is why the result is checked again before opening.
    const std::string group = FindResourceGroup(fileName, resourceGroupName);
    Ogre::DataStreamPtr stream;
    // Asks about the file only in a group that is registered. With its last argument false,
    // openResource gives a null stream instead of throwing, so an unknown group, an unknown file
    // and a failed open all meet in the one check below.
    if (groups.resourceGroupExists(group) && groups.resourceExists(group, fileName))
        stream = groups.openResource(fileName, group, nullptr, false);
    if (!stream)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_FILE_NOT_FOUND, "Could not open XML file: " + fileName,
                       "OgreMaxUtilities::LoadXmlDocument");
    // Parse wants null-terminated text, so the whole stream is read into a string first. That copy
    // also allows the stream to be closed before parsing starts.
    const std::string text = stream->getAsString();
    stream->close();
    document.Parse(text.c_str());
    // Text can be free of syntax errors and still hold no element, for example when it is only a
    // comment, so a missing root is treated as a failure as well.
    if (document.Error() || document.RootElement() == nullptr)
        OGREMAX_EXCEPT(Ogre::Exception::ERR_INVALID_STATE,
                       "There was an error with the XML file: " + fileName,
                       "OgreMaxUtilities::LoadXmlDocument");
}

// Works as a cursor for child loops: a null childElement asks for the first child, and passing
// back the last result gives the next sibling. Null marks the end, and passing that null in again
// would restart from the first child, so a loop must stop there.
const TiXmlElement* OgreMaxUtilities::IterateChildElements(const TiXmlElement* xmlElement,
                                                           const TiXmlElement* childElement)
{
    // A null parent has no children, so a loop over it runs zero times instead of crashing.
    if (xmlElement == nullptr)
        return nullptr;
    return childElement == nullptr ? xmlElement->FirstChildElement() : childElement->NextSiblingElement();
}

// Counts the element itself and its descendants at every depth. For an "a" that holds a "b" and
// another "a", which in turn holds a third "a", asking for "a" gives 3, while GetChildElementCount
// gives 1.
unsigned OgreMaxUtilities::GetElementCount(const TiXmlElement* xmlElement, const std::string& elementName)
{
    if (xmlElement == nullptr)
        return 0;
    unsigned count = xmlElement->ValueStr() == elementName ? 1 : 0;
    for (const TiXmlElement* child = xmlElement->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
        count += GetElementCount(child, elementName);
    return count;
}

// Looks at direct children only. Loaders that size a vector with it and then fill the vector with
// the same name test get exactly one slot per matching child.
unsigned OgreMaxUtilities::GetChildElementCount(const TiXmlElement* xmlElement,
                                                const std::string& elementName)
{
    unsigned count = 0;
    for (const TiXmlElement* child = IterateChildElements(xmlElement, nullptr); child != nullptr;
         child = IterateChildElements(xmlElement, child))
        if (child->ValueStr() == elementName)
            ++count;
    return count;
}

// Leaves text untouched when the element has no text child, so the caller's earlier value survives
// as a default. The element must not be null.
void OgreMaxUtilities::GetChildText(const TiXmlElement* xmlElement, std::string& text)
{
    for (const TiXmlNode* child = xmlElement->FirstChild(); child != nullptr; child = child->NextSibling())
    {
        // Child elements and comments are passed over, and the first text node ends the search.
        // With "one", a nested element and then "two" as children, the result is "one".
        if (child->Type() == TiXmlNode::TINYXML_TEXT)
        {
            text = child->ValueStr();
            return;
        }
    }
}

std::string OgreMaxUtilities::GetStringAttribute(const TiXmlElement* xmlElement, const char* name)
{
    return GetStringAttribute(xmlElement, name, "");
}

// The default is turned into a std::string, so it must not be a null pointer; pass an empty string
// for no text.
std::string OgreMaxUtilities::GetStringAttribute(const TiXmlElement* xmlElement, const char* name,
                                                 const char* defaultValue)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? value : defaultValue;
}

// The default covers only a missing or empty attribute. Text that is present but is not a number
// gets the converter's own fallback of 0: with a default of 5, an absent attribute gives 5 and
// "abc" gives 0. The integer readers below follow the same rule.
float OgreMaxUtilities::GetRealAttribute(const TiXmlElement* xmlElement, const char* name, float defaultValue)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? Ogre::StringConverter::parseReal(value) : defaultValue;
}

int OgreMaxUtilities::GetIntAttribute(const TiXmlElement* xmlElement, const char* name, int defaultValue)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? Ogre::StringConverter::parseInt(value) : defaultValue;
}

unsigned OgreMaxUtilities::GetUIntAttribute(const TiXmlElement* xmlElement, const char* name,
                                            unsigned defaultValue)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? Ogre::StringConverter::parseUnsignedInt(value) : defaultValue;
}

// The default decides only when the attribute is missing or empty. Other text goes to ParseBool,
// which gives true unless it is one of its few false words.
bool OgreMaxUtilities::GetBoolAttribute(const TiXmlElement* xmlElement, const char* name, bool defaultValue)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? ParseBool(value) : defaultValue;
}

// An unknown format name raises an exception from ParsePixelFormat instead of giving the default.
// The name must match in letter case too.
Ogre::PixelFormat OgreMaxUtilities::GetPixelFormatAttribute(const TiXmlElement* xmlElement, const char* name,
                                                            Ogre::PixelFormat defaultValue)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? ParsePixelFormat(value) : defaultValue;
}

// As with pixel formats, the default does not cover a wrong word: ParseTextureType throws for it.
// Letter case does not matter here.
Ogre::TextureType OgreMaxUtilities::GetTextureTypeAttribute(const TiXmlElement* xmlElement, const char* name,
                                                            Ogre::TextureType defaultValue)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? ParseTextureType(value) : defaultValue;
}

// Two paths lead to the default visibility: no text here, or a word that ParseNodeVisibility does
// not know. Neither throws.
Types::NodeVisibility OgreMaxUtilities::GetNodeVisibilityAttribute(const TiXmlElement* xmlElement,
                                                                   const char* name)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? ParseNodeVisibility(value) : Types::NODE_VISIBILITY_DEFAULT;
}

Types::ObjectVisibility OgreMaxUtilities::GetObjectVisibilityAttribute(const TiXmlElement* xmlElement,
                                                                       const char* name)
{
    const char* value = RawAttribute(xmlElement, name);
    return value != nullptr ? ParseObjectVisibility(value) : Types::OBJECT_VISIBILITY_DEFAULT;
}

// The vector needs no starting value, because the other overload writes all three components.
Ogre::Vector3 OgreMaxUtilities::LoadXYZ(const TiXmlElement* objectElement)
{
    Ogre::Vector3 xyz;
    LoadXYZ(objectElement, xyz);
    return xyz;
}

// Each component is overwritten, with 0 where its attribute is missing. A value already in xyz is
// therefore not kept as a default: an element with only x="2" gives (2, 0, 0).
void OgreMaxUtilities::LoadXYZ(const TiXmlElement* objectElement, Ogre::Vector3& xyz)
{
    xyz.x = GetRealAttribute(objectElement, "x", 0);
    xyz.y = GetRealAttribute(objectElement, "y", 0);
    xyz.z = GetRealAttribute(objectElement, "z", 0);
}

// Alpha defaults to 1 while the colour channels default to 0, so an element that gives no alpha is
// opaque and one with no attributes is opaque black.
Ogre::ColourValue OgreMaxUtilities::LoadColor(const TiXmlElement* objectElement)
{
    return Ogre::ColourValue(GetRealAttribute(objectElement, "r", 0), GetRealAttribute(objectElement, "g", 0),
                             GetRealAttribute(objectElement, "b", 0),
                             GetRealAttribute(objectElement, "a", 1));
}

// The constant is stored as read, with no change of sign. Ogre's plane holds the points where
// normal · point + d is 0, so a normal of (0, 1, 0) with d="-5" is the level plane at y = 5.
Ogre::Plane OgreMaxUtilities::LoadPlane(const TiXmlElement* objectElement)
{
    Ogre::Plane plane;
    plane.normal = LoadXYZ(objectElement);
    plane.d = GetRealAttribute(objectElement, "d", 0);
    return plane;
}

// Reads a plane from attributes that share an element with other data, hence the prefixed names.
// Each of the four falls back by itself, so a file can override planeD alone and keep the caller's
// normal.
Ogre::Plane OgreMaxUtilities::GetPlaneAttributes(const TiXmlElement* objectElement, float x, float y, float z,
                                                 float d)
{
    Ogre::Plane plane;
    plane.normal.x = GetRealAttribute(objectElement, "planeX", x);
    plane.normal.y = GetRealAttribute(objectElement, "planeY", y);
    plane.normal.z = GetRealAttribute(objectElement, "planeZ", z);
    plane.d = GetRealAttribute(objectElement, "planeD", d);
    return plane;
}

// All four parts default to 0, w included, so a point meant for homogeneous use must give w="1" in
// the file.
Ogre::Vector4 OgreMaxUtilities::GetVector4Attributes(const TiXmlElement* objectElement)
{
    return Ogre::Vector4(GetRealAttribute(objectElement, "x", 0), GetRealAttribute(objectElement, "y", 0),
                         GetRealAttribute(objectElement, "z", 0), GetRealAttribute(objectElement, "w", 0));
}

Ogre::FloatRect OgreMaxUtilities::LoadFloatRectangle(const TiXmlElement* objectElement)
{
    return Ogre::FloatRect(
        GetRealAttribute(objectElement, "left", 0), GetRealAttribute(objectElement, "top", 0),
        GetRealAttribute(objectElement, "right", 0), GetRealAttribute(objectElement, "bottom", 0));
}

// Both outputs are written on every call, so values the caller set beforehand are lost even when
// the element has neither attribute.
void OgreMaxUtilities::LoadClipping(const TiXmlElement* objectElement, float& nearClip, float& farClip)
{
    nearClip = GetRealAttribute(objectElement, "near", 1.0f);
    farClip = GetRealAttribute(objectElement, "far", 10000.0f);
}

// The two outputs are independent: a usage word does not change shadowed, which stays true unless
// useShadow holds one of ParseBool's false words.
void OgreMaxUtilities::LoadBufferUsage(const TiXmlElement* objectElement, Ogre::HardwareBuffer::Usage& usage,
                                       bool& shadowed)
{
    // Missing text has to be caught before parsing, because ParseHardwareBufferUsage throws for an
    // empty string as it does for an unknown word.
    const std::string usageText = GetStringAttribute(objectElement, "usage");
    usage =
        usageText.empty() ? Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY : ParseHardwareBufferUsage(usageText);
    shadowed = GetBoolAttribute(objectElement, "useShadow", true);
}

// Accepts three spellings of a rotation and takes the first whose leading attribute is present:
// quaternion, then axis and angle, then Euler angles. An element with both qx and angleX uses the
// quaternion. With none of them the result is the identity.
Ogre::Quaternion OgreMaxUtilities::LoadRotation(const TiXmlElement* objectElement)
{
    // Presence alone picks the form, even if the text is empty. The parts that are missing then
    // read as 0, qw included, so qx="1" alone is a half turn about the x axis. Ogre's constructor
    // takes w first.
    if (objectElement->Attribute("qx") != nullptr)
    {
        return Ogre::Quaternion(
            GetRealAttribute(objectElement, "qw", 0), GetRealAttribute(objectElement, "qx", 0),
            GetRealAttribute(objectElement, "qy", 0), GetRealAttribute(objectElement, "qz", 0));
    }
    // Only axisX is tested, so an axis such as (0, 1, 0) must still spell out axisX="0" to be
    // recognised.
    if (objectElement->Attribute("axisX") != nullptr)
    {
        const Ogre::Vector3 axis(GetRealAttribute(objectElement, "axisX", 0),
                                 GetRealAttribute(objectElement, "axisY", 0),
                                 GetRealAttribute(objectElement, "axisZ", 0));
        Ogre::Quaternion rotation;
        // The angle is in radians. The axis is handed over as read, and FromAngleAxis expects a
        // unit vector, so the file has to supply a normalised one.
        rotation.FromAngleAxis(Ogre::Radian(GetRealAttribute(objectElement, "angle", 0)), axis);
        return rotation;
    }
    // The leading-attribute rule applies here too: angleX must be present, even as 0, for angleY
    // and angleZ to be read. All three are in radians.
    if (objectElement->Attribute("angleX") != nullptr)
    {
        const Ogre::Radian x(GetRealAttribute(objectElement, "angleX", 0));
        const Ogre::Radian y(GetRealAttribute(objectElement, "angleY", 0));
        const Ogre::Radian z(GetRealAttribute(objectElement, "angleZ", 0));
        const std::string order = GetStringAttribute(objectElement, "order");
        Ogre::Matrix3 matrix;
        // The first two letters settle the order, since the third axis is the one left over: "xz"
        // and "xzy" both choose XZY. Fewer than two letters means XYZ, and this test must come
        // first because the branches below read order[0] and order[1].
        if (order.size() < 2)
            matrix.FromEulerAnglesXYZ(x, y, z);
        else if (order[0] == 'x')
            order[1] == 'y' ? matrix.FromEulerAnglesXYZ(x, y, z) : matrix.FromEulerAnglesXZY(x, y, z);
        else if (order[0] == 'y')
            order[1] == 'x' ? matrix.FromEulerAnglesYXZ(x, y, z) : matrix.FromEulerAnglesYZX(x, y, z);
        else
            order[1] == 'x' ? matrix.FromEulerAnglesZXY(x, y, z) : matrix.FromEulerAnglesZYX(x, y, z);
        Ogre::Quaternion rotation;
        // Ogre offers the six Euler orders on Matrix3, so the rotation is built as a matrix and
        // converted to a quaternion at the end.
        rotation.FromRotationMatrix(matrix);
        return rotation;
    }
    return Ogre::Quaternion::IDENTITY;
}

// A missing id gives an empty string, which replaces whatever the caller's string held.
void OgreMaxUtilities::LoadUserDataReference(const TiXmlElement* objectElement,
                                             std::string& userDataReference)
{
    userDataReference = GetStringAttribute(objectElement, "id");
}

// The type attribute is required: if it is missing, the empty text makes ParseBoundingVolumeType
// throw before any other field is written. Radius, size and faces are read whatever the type is,
// and boxSize keeps its earlier value when there is no "size" child.
void OgreMaxUtilities::LoadBoundingVolume(const TiXmlElement* objectElement, Types::BoundingVolume& volume)
{
    volume.type = ParseBoundingVolumeType(GetStringAttribute(objectElement, "type"));
    volume.sphereRadius = GetRealAttribute(objectElement, "radius", 0);
    const int faceCount = GetIntAttribute(objectElement, "faceCount", 0);
    // The count is only the file's word: never more faces than its "faces" elements hold.
    size_t given = 0;
    for (const TiXmlElement* child = IterateChildElements(objectElement, nullptr); child != nullptr;
         child = IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() != "faces")
            continue;
        size_t faces = 0;
        for (const TiXmlElement* face = IterateChildElements(child, nullptr); face != nullptr;
             face = IterateChildElements(child, face))
            ++faces;
        // The longest list sets the size, not the sum, because each "faces" element is loaded from
        // index 0 further down and a later one overwrites an earlier one.
        given = std::max(given, faces);
    }
    // A faceCount of 100 with 12 faces present gives 12 slots, and a count of 5 with the same list
    // gives 5. With a zero or negative count the vector keeps its size, and the face loader writes
    // nothing.
    if (faceCount > 0)
        volume.meshFaces.resize(std::min(static_cast<size_t>(faceCount), given));
    // Needs its own pass after the counting one, because the face loader writes into existing
    // slots and does not grow the vector.
    for (const TiXmlElement* child = IterateChildElements(objectElement, nullptr); child != nullptr;
         child = IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() == "size")
            LoadXYZ(child, volume.boxSize);
        else if (child->ValueStr() == "faces")
            LoadBoundingVolumeFaces(child, faceCount, volume.meshFaces);
    }
}

// Fills slots that the caller has already sized. A negative count is raised to 0 before the cast,
// since as a size_t it would turn into a huge limit.
void OgreMaxUtilities::LoadBoundingVolumeFaces(const TiXmlElement* objectElement, int faceCount,
                                               std::vector<Types::BoundingVolume::Face>& faces)
{
    // Never more faces than both the count and the list hold.
    const size_t limit = std::min(faces.size(), static_cast<size_t>(std::max(faceCount, 0)));
    size_t faceIndex = 0;
    for (const TiXmlElement* faceElement = IterateChildElements(objectElement, nullptr);
         faceElement != nullptr && faceIndex < limit;
         faceElement = IterateChildElements(objectElement, faceElement))
    {
        // Vertices past the third are ignored. A face with fewer than three leaves its remaining
        // corners as they were.
        int vertexIndex = 0;
        for (const TiXmlElement* vertexElement = IterateChildElements(faceElement, nullptr);
             vertexElement != nullptr && vertexIndex < 3;
             vertexElement = IterateChildElements(faceElement, vertexElement))
            LoadXYZ(vertexElement, faces[faceIndex].vertex[vertexIndex++]);
        ++faceIndex;
    }
}

// Replaces the contents of the vector in document order. Several parameters with the same id are
// all kept, and SetCustomParameters later applies them in this order.
void OgreMaxUtilities::LoadCustomParameters(const TiXmlElement* objectElement,
                                            std::vector<CustomParameter>& customParameters)
{
    // The count uses the same child name as the filter in the loop, so index stays inside the
    // vector. Change both together.
    customParameters.resize(GetChildElementCount(objectElement, "customParameter"));
    size_t index = 0;
    for (const TiXmlElement* child = IterateChildElements(objectElement, nullptr); child != nullptr;
         child = IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() != "customParameter")
            continue;
        customParameters[index].id = static_cast<unsigned long>(GetIntAttribute(child, "id", 0));
        customParameters[index].value = GetVector4Attributes(child);
        ++index;
    }
}

// Entries are placed by their index attribute, not by document order: a child with index="1"
// listed before one with index="0" still lands in the second slot. Without an index the child goes
// to slot 0, and if two children share an index the later one wins.
void OgreMaxUtilities::LoadSubentities(const TiXmlElement* objectElement,
                                       std::vector<Types::EntityParameters::Subentity>& subentities)
{
    // Slots added here start with an empty material name. One that no child fills stays empty,
    // which CreateEntity reads as a request to leave that part's material alone.
    subentities.resize(GetElementCount(objectElement, "subentity"));
    for (const TiXmlElement* child = IterateChildElements(objectElement, nullptr); child != nullptr;
         child = IterateChildElements(objectElement, child))
    {
        if (child->ValueStr() != "subentity")
            continue;
        // An index outside the list is ignored.
        const int index = GetIntAttribute(child, "index", 0);
        if (index >= 0 && static_cast<size_t>(index) < subentities.size())
            subentities[static_cast<size_t>(index)].materialName = GetStringAttribute(child, "materialName");
    }
}

// Sizes the vector from the direct "noteTrack" children and fills it in document order; other
// children are skipped without using up a slot.
void OgreMaxUtilities::LoadNoteTracks(const TiXmlElement* objectElement,
                                      std::vector<Types::NoteTrack>& noteTracks)
{
    noteTracks.resize(GetChildElementCount(objectElement, "noteTrack"));
    size_t index = 0;
    for (const TiXmlElement* child = IterateChildElements(objectElement, nullptr); child != nullptr;
         child = IterateChildElements(objectElement, child))
        if (child->ValueStr() == "noteTrack")
            LoadNoteTrack(child, noteTracks[index++]);
}

// Follows the same count-then-fill pattern one level down, so the name in the count and the name
// in the loop have to stay equal.
void OgreMaxUtilities::LoadNoteTrack(const TiXmlElement* objectElement, Types::NoteTrack& noteTrack)
{
    noteTrack.name = GetStringAttribute(objectElement, "name");
    noteTrack.notes.resize(GetChildElementCount(objectElement, "note"));
    size_t index = 0;
    for (const TiXmlElement* child = IterateChildElements(objectElement, nullptr); child != nullptr;
         child = IterateChildElements(objectElement, child))
        if (child->ValueStr() == "note")
            LoadNote(child, noteTrack.notes[index++]);
}

// The text is left alone when the element has none, because GetChildText writes only when it finds
// a text node. The time falls back to 0.
void OgreMaxUtilities::LoadNote(const TiXmlElement* objectElement, Types::Note& note)
{
    note.time = GetRealAttribute(objectElement, "time", 0);
    GetChildText(objectElement, note.text);
}

// Lists the false words rather than the true ones: empty text, "false", "no" and "0" in any letter
// case give false, and everything else gives true, for instance "yes", "1" or "TRUE".
bool OgreMaxUtilities::ParseBool(const std::string& value)
{
    const std::string lower = Lower(value);
    return !(lower.empty() || lower == "false" || lower == "no" || lower == "0");
}

// Reports an unknown name through its return value instead of an exception, so the caller must
// check the result before using sceneType.
bool OgreMaxUtilities::ParseSceneManager(const std::string& sceneManager, Ogre::SceneType& sceneType)
{
    // Keys must be written in lower case, since the lookup lowers the name first; a key with a
    // capital letter could not be found. "ExteriorFar" matches through "exteriorfar".
    static const std::map<std::string, Ogre::SceneType> names = {
        {"generic", Ogre::ST_GENERIC},
        {"exteriorclose", Ogre::ST_EXTERIOR_CLOSE},
        {"exteriorfar", Ogre::ST_EXTERIOR_FAR},
        {"exteriorrealfar", Ogre::ST_EXTERIOR_REAL_FAR},
        {"interior", Ogre::ST_INTERIOR}};
    const auto found = names.find(Lower(sceneManager));
    if (found == names.end())
    {
        // The output is set on failure too, so it does not keep a stale value from the caller.
        sceneType = static_cast<Ogre::SceneType>(0);
        return false;
    }
    sceneType = found->second;
    return true;
}

// Strict: anything other than "y" or "z" throws, including an empty string. A caller with an
// optional attribute has to test for that first.
Types::UpAxis OgreMaxUtilities::ParseUpAxis(const std::string& upAxis)
{
    const std::string lower = Lower(upAxis);
    if (lower == "y")
        return Types::UP_AXIS_Y;
    if (lower == "z")
        return Types::UP_AXIS_Z;
    InvalidValue("Invalid up axis specified: ", upAxis, "ParseUpAxis");
}

// The word for a spotlight is "spot"; "spotlight" would be rejected with an exception.
Ogre::Light::LightTypes OgreMaxUtilities::ParseLightType(const std::string& type)
{
    const std::string lower = Lower(type);
    if (lower == "point")
        return Ogre::Light::LT_POINT;
    if (lower == "directional")
        return Ogre::Light::LT_DIRECTIONAL;
    if (lower == "spot")
        return Ogre::Light::LT_SPOTLIGHT;
    InvalidValue("Invalid light type specified: ", type, "ParseLightType");
}

Ogre::ProjectionType OgreMaxUtilities::ParseProjectionType(const std::string& type)
{
    const std::string lower = Lower(type);
    if (lower == "perspective")
        return Ogre::PT_PERSPECTIVE;
    if (lower == "orthographic")
        return Ogre::PT_ORTHOGRAPHIC;
    InvalidValue("Invalid projection type specified: ", type, "ParseProjectionType");
}

Ogre::BillboardType OgreMaxUtilities::ParseBillboardType(const std::string& type)
{
    const std::string lower = Lower(type);
    if (lower == "point")
        return Ogre::BBT_POINT;
    if (lower == "orientedcommon")
        return Ogre::BBT_ORIENTED_COMMON;
    if (lower == "orientedself")
        return Ogre::BBT_ORIENTED_SELF;
    if (lower == "perpendicularcommon")
        return Ogre::BBT_PERPENDICULAR_COMMON;
    if (lower == "perpendicularself")
        return Ogre::BBT_PERPENDICULAR_SELF;
    InvalidValue("Invalid billboard type specified: ", type, "ParseBillboardType");
}

Ogre::BillboardOrigin OgreMaxUtilities::ParseBillboardOrigin(const std::string& origin)
{
    // The position in this table is the result: it is added to the first enum value, so the names
    // must stay in the order of Ogre's BillboardOrigin. "center" is at index 4, and BBO_TOP_LEFT +
    // 4 is BBO_CENTER.
    static const char* const names[] = {"topleft",     "topcenter",  "topright",     "centerleft", "center",
                                        "centerright", "bottomleft", "bottomcenter", "bottomright"};
    const std::string lower = Lower(origin);
    // The bound must equal the number of names in the table.
    for (int i = 0; i < 9; ++i)
        if (lower == names[i])
            return static_cast<Ogre::BillboardOrigin>(Ogre::BBO_TOP_LEFT + i);
    InvalidValue("Invalid billboard origin specified: ", origin, "ParseBillboardOrigin");
}

Ogre::BillboardRotationType OgreMaxUtilities::ParseBillboardRotationType(const std::string& rotationType)
{
    const std::string lower = Lower(rotationType);
    if (lower == "vertex")
        return Ogre::BBR_VERTEX;
    if (lower == "texcoord")
        return Ogre::BBR_TEXCOORD;
    InvalidValue("Invalid billboard rotation type specified: ", rotationType, "ParseBillboardRotationType");
}

// Lenient: an empty or unknown word means no fog and raises no exception, unlike the other engine
// enum parsers here that end in InvalidValue.
Ogre::FogMode OgreMaxUtilities::ParseFogMode(const std::string& mode)
{
    const std::string lower = Lower(mode);
    if (lower == "exp")
        return Ogre::FOG_EXP;
    if (lower == "exp2")
        return Ogre::FOG_EXP2;
    if (lower == "linear")
        return Ogre::FOG_LINEAR;
    return Ogre::FOG_NONE;
}

// Has no default of its own and throws for empty text, so LoadBufferUsage substitutes the static
// write-only usage before calling.
Ogre::HardwareBuffer::Usage OgreMaxUtilities::ParseHardwareBufferUsage(const std::string& usage)
{
    const std::string lower = Lower(usage);
    if (lower == "static")
        return Ogre::HardwareBuffer::HBU_STATIC;
    if (lower == "dynamic")
        return Ogre::HardwareBuffer::HBU_DYNAMIC;
    if (lower == "writeonly")
        return Ogre::HardwareBuffer::HBU_WRITE_ONLY;
    if (lower == "staticwriteonly")
        return Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY;
    if (lower == "dynamicwriteonly")
        return Ogre::HardwareBuffer::HBU_DYNAMIC_WRITE_ONLY;
    InvalidValue("Invalid hardware buffer usage specified: ", usage, "ParseHardwareBufferUsage");
}

Ogre::Node::TransformSpace OgreMaxUtilities::ParseTransformSpace(const std::string& space)
{
    const std::string lower = Lower(space);
    if (lower == "local")
        return Ogre::Node::TS_LOCAL;
    if (lower == "parent")
        return Ogre::Node::TS_PARENT;
    if (lower == "world")
        return Ogre::Node::TS_WORLD;
    InvalidValue("Invalid transform space specified: ", space, "ParseTransformSpace");
}

// Throws for an empty type as well, which makes the type attribute compulsory for
// LoadBoundingVolume.
Types::BoundingVolume::Type OgreMaxUtilities::ParseBoundingVolumeType(const std::string& type)
{
    const std::string lower = Lower(type);
    if (lower == "sphere")
        return Types::BoundingVolume::SPHERE;
    if (lower == "box")
        return Types::BoundingVolume::BOX;
    if (lower == "mesh")
        return Types::BoundingVolume::MESH;
    InvalidValue("Invalid bounding volume type specified: ", type, "ParseBoundingVolumeType");
}

Ogre::ShadowTechnique OgreMaxUtilities::ParseShadowTechnique(const std::string& technique)
{
    // Keys are in lower case to match the lowered lookup text. The map is built on the first call
    // and reused after that.
    static const std::map<std::string, Ogre::ShadowTechnique> names = {
        {"none", Ogre::SHADOWTYPE_NONE},
        {"stencilmodulative", Ogre::SHADOWTYPE_STENCIL_MODULATIVE},
        {"stenciladditive", Ogre::SHADOWTYPE_STENCIL_ADDITIVE},
        {"texturemodulative", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE},
        {"textureadditive", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE},
        {"texturemodulativeintegrated", Ogre::SHADOWTYPE_TEXTURE_MODULATIVE_INTEGRATED},
        {"textureadditiveintegrated", Ogre::SHADOWTYPE_TEXTURE_ADDITIVE_INTEGRATED}};
    const auto found = names.find(Lower(technique));
    // InvalidValue does not return, so the iterator read below is known to point at an entry.
    if (found == names.end())
        InvalidValue("Invalid shadow technique specified: ", technique, "ParseShadowTechnique");
    return found->second;
}

Ogre::Animation::InterpolationMode OgreMaxUtilities::ParseAnimationInterpolationMode(const std::string& mode)
{
    const std::string lower = Lower(mode);
    if (lower == "linear")
        return Ogre::Animation::IM_LINEAR;
    if (lower == "spline")
        return Ogre::Animation::IM_SPLINE;
    InvalidValue("Invalid animation interpolation mode specified: ", mode, "ParseAnimationInterpolationMode");
}

Ogre::Animation::RotationInterpolationMode
OgreMaxUtilities::ParseAnimationRotationInterpolationMode(const std::string& mode)
{
    const std::string lower = Lower(mode);
    if (lower == "linear")
        return Ogre::Animation::RIM_LINEAR;
    if (lower == "spherical")
        return Ogre::Animation::RIM_SPHERICAL;
    InvalidValue("Invalid animation rotation interpolation mode specified: ", mode,
                 "ParseAnimationRotationInterpolationMode");
}

// Unknown words give the default instead of throwing, and SetNodeVisibility then leaves the node
// as it is.
Types::NodeVisibility OgreMaxUtilities::ParseNodeVisibility(const std::string& visibility)
{
    const std::string lower = Lower(visibility);
    if (lower == "visible")
        return Types::NODE_VISIBLE;
    if (lower == "hidden")
        return Types::NODE_HIDDEN;
    if (lower == "treevisible")
        return Types::NODE_TREE_VISIBLE;
    if (lower == "treehidden")
        return Types::NODE_TREE_HIDDEN;
    return Types::NODE_VISIBILITY_DEFAULT;
}

Types::ObjectVisibility OgreMaxUtilities::ParseObjectVisibility(const std::string& visibility)
{
    // Empty text must be caught here, because ParseBool would read it as false and the object
    // would be hidden instead of taking the default.
    if (visibility.empty())
        return Types::OBJECT_VISIBILITY_DEFAULT;
    return ParseBool(visibility) ? Types::OBJECT_VISIBLE : Types::OBJECT_HIDDEN;
}

Ogre::TextureType OgreMaxUtilities::ParseTextureType(const std::string& textureType)
{
    const std::string lower = Lower(textureType);
    if (lower == "1d")
        return Ogre::TEX_TYPE_1D;
    if (lower == "2d")
        return Ogre::TEX_TYPE_2D;
    if (lower == "3d")
        return Ogre::TEX_TYPE_3D;
    if (lower == "cubic")
        return Ogre::TEX_TYPE_CUBE_MAP;
    InvalidValue("Invalid texture type specified: ", textureType, "ParseTextureType");
}

// Accepts a plain number, a queue name, or a name plus an offset such as "main+5", which gives 55.
// Names ignore letter case, and empty text means the main queue.
Ogre::uint8 OgreMaxUtilities::ParseRenderQueue(const std::string& renderQueue)
{
    static const std::map<std::string, unsigned> names = {
        {"background", 0},      {"skiesearly", 5}, {"queue1", 10},         {"queue2", 20},
        {"worldgeometry1", 25}, {"queue3", 30},    {"queue4", 40},         {"main", 50},
        {"queue6", 60},         {"queue7", 70},    {"worldgeometry2", 75}, {"queue8", 80},
        {"queue9", 90},         {"skieslate", 95}, {"overlay", 100},       {"max", 105}};
    // Equals the "max" entry of the table and caps the results of named queues.
    const unsigned maxQueue = 105;

    // Has to come before the digit test, because AllDigits is true for empty text and would send
    // it down the number path.
    if (renderQueue.empty())
        return Ogre::RENDER_QUEUE_MAIN;
    // A bare number is reduced to the byte range but is not held to the cap: "110" stays 110,
    // while "overlay+10" ends at 105.
    if (AllDigits(renderQueue))
        return static_cast<Ogre::uint8>(Ogre::StringConverter::parseUnsignedInt(renderQueue) % 256);

    std::string name = renderQueue;
    unsigned offset = 0;
    const size_t plus = renderQueue.find('+');
    if (plus != std::string::npos)
    {
        name = renderQueue.substr(0, plus);
        std::string offsetText = renderQueue.substr(plus + 1);
        // Both sides are trimmed, so "main + 5" means the same as "main+5". The name may not be
        // empty: "+5" leaves an empty name, which is not in the table and throws.
        Ogre::StringUtil::trim(name);
        Ogre::StringUtil::trim(offsetText);
        offset = Ogre::StringConverter::parseUnsignedInt(offsetText) % 256;
    }
    const auto found = names.find(Lower(name));
    if (found == names.end())
        InvalidValue("Invalid render queue specified: ", renderQueue, "ParseRenderQueue");
    // For "queue8+7" the sum is 80 + 7 = 87. For "overlay+10" it is 110, which the cap brings down
    // to 105.
    return static_cast<Ogre::uint8>(std::min((found->second + offset) % 256, maxQueue));
}

// Names are matched exactly as written, without lowering, because the keys are in capitals:
// "PF_L8" is found and "pf_l8" throws.
Ogre::PixelFormat OgreMaxUtilities::ParsePixelFormat(const std::string& pixelFormat)
{
    // "PF_A4L4" no longer exists in the installed engine; its nearest luminance-alpha format stands in.
    static const std::map<std::string, Ogre::PixelFormat> names = {{"PF_L8", Ogre::PF_L8},
                                                                   {"PF_L16", Ogre::PF_L16},
                                                                   {"PF_A8", Ogre::PF_A8},
                                                                   {"PF_A4L4", Ogre::PF_BYTE_LA},
                                                                   {"PF_BYTE_LA", Ogre::PF_BYTE_LA},
                                                                   {"PF_R5G6B5", Ogre::PF_R5G6B5},
                                                                   {"PF_B5G6R5", Ogre::PF_B5G6R5},
                                                                   {"PF_R3G3B2", Ogre::PF_R3G3B2},
                                                                   {"PF_A4R4G4B4", Ogre::PF_A4R4G4B4},
                                                                   {"PF_A1R5G5B5", Ogre::PF_A1R5G5B5},
                                                                   {"PF_R8G8B8", Ogre::PF_R8G8B8},
                                                                   {"PF_B8G8R8", Ogre::PF_B8G8R8},
                                                                   {"PF_A8R8G8B8", Ogre::PF_A8R8G8B8},
                                                                   {"PF_A8B8G8R8", Ogre::PF_A8B8G8R8},
                                                                   {"PF_B8G8R8A8", Ogre::PF_B8G8R8A8},
                                                                   {"PF_R8G8B8A8", Ogre::PF_R8G8B8A8},
                                                                   {"PF_X8R8G8B8", Ogre::PF_X8R8G8B8},
                                                                   {"PF_X8B8G8R8", Ogre::PF_X8B8G8R8},
                                                                   {"PF_A2R10G10B10", Ogre::PF_A2R10G10B10},
                                                                   {"PF_A2B10G10R10", Ogre::PF_A2B10G10R10},
                                                                   {"PF_FLOAT16_R", Ogre::PF_FLOAT16_R},
                                                                   {"PF_FLOAT16_RGB", Ogre::PF_FLOAT16_RGB},
                                                                   {"PF_FLOAT16_RGBA", Ogre::PF_FLOAT16_RGBA},
                                                                   {"PF_FLOAT32_R", Ogre::PF_FLOAT32_R},
                                                                   {"PF_FLOAT32_RGB", Ogre::PF_FLOAT32_RGB},
                                                                   {"PF_FLOAT32_RGBA", Ogre::PF_FLOAT32_RGBA},
                                                                   {"PF_FLOAT16_GR", Ogre::PF_FLOAT16_GR},
                                                                   {"PF_FLOAT32_GR", Ogre::PF_FLOAT32_GR},
                                                                   {"PF_DEPTH", Ogre::PF_DEPTH},
                                                                   {"PF_SHORT_RGBA", Ogre::PF_SHORT_RGBA},
                                                                   {"PF_SHORT_GR", Ogre::PF_SHORT_GR},
                                                                   {"PF_SHORT_RGB", Ogre::PF_SHORT_RGB}};
    const auto found = names.find(pixelFormat);
    if (found == names.end())
        InvalidValue("Invalid pixel format specified: ", pixelFormat, "ParsePixelFormat");
    return found->second;
}

// Signs, spaces and decimal points make it false, so "-1" and "1.5" both fail. Empty text gives
// true because no character fails the test; callers must deal with it first.
bool OgreMaxUtilities::AllDigits(const std::string& text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Subtracting 1 flips the lowest set bit and the zeros below it, so the AND is 0 when there was a
// single bit: 8 & 7 is 0, while 6 & 5 is 4. Zero also passes, since 0 & anything is 0.
bool OgreMaxUtilities::IsPowerOfTwo(unsigned value)
{
    return (value & (value - 1)) == 0;
}

// Gives a power strictly above the input, so an exact power moves up: 5 gives 8 and 8 gives 16.
// Zero gives 1. To keep an exact power as it is, test IsPowerOfTwo first, as
// NextSmallestPowerOfTwo does.
unsigned OgreMaxUtilities::NextLargestPowerOfTwo(unsigned value)
{
    // The shifts copy the highest set bit into every lower place, doubling the filled run each
    // time up to 32 bits. For 5 (binary 101) this makes 111, which is 7, and adding 1 gives 8.
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

// Gives a power strictly below the input where there is one: 8 gives 4, and so does 5. Both 1 and
// 0 give 0.
unsigned OgreMaxUtilities::NextSmallestPowerOfTwo(unsigned value)
{
    // An exact power skips the rounding, so that the shift alone halves it. Other values first go
    // up, 5 to 8, and the shift brings them back to the power just below, 4.
    if (!IsPowerOfTwo(value))
        value = NextLargestPowerOfTwo(value);
    return value >> 1;
}

// The second argument of setVisible tells Ogre whether to carry the change on to child nodes, and
// that is what separates the plain cases from the tree ones.
void OgreMaxUtilities::SetNodeVisibility(Ogre::SceneNode* node, Types::NodeVisibility visibility)
{
    switch (visibility)
    {
    case Types::NODE_VISIBLE:
        node->setVisible(true, false);
        break;
    case Types::NODE_HIDDEN:
        node->setVisible(false, false);
        break;
    case Types::NODE_TREE_VISIBLE:
        node->setVisible(true, true);
        break;
    case Types::NODE_TREE_HIDDEN:
        node->setVisible(false, true);
        break;
    // The default makes no call at all, so the visibility already set on the attached objects
    // stays.
    case Types::NODE_VISIBILITY_DEFAULT:
        break;
    }
}

// Each parameter replaces any value the renderable already holds under that id, so with duplicate
// ids the last one counts. Ids not in the list are left alone.
void OgreMaxUtilities::SetCustomParameters(Ogre::Renderable* renderable,
                                           const std::vector<CustomParameter>& customParameters)
{
    for (const CustomParameter& parameter : customParameters)
        renderable->setCustomParameter(parameter.id, parameter.value);
}

// An entity is not drawn as one piece: its subentities are the renderables, so every one of them
// gets the full list through the overload above.
void OgreMaxUtilities::SetCustomParameters(Ogre::Entity* entity,
                                           const std::vector<CustomParameter>& customParameters)
{
    for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
        SetCustomParameters(entity->getSubEntity(i), customParameters);
}

// Makes the identity the node's initial state while leaving its current transform unchanged. Ogre
// applies node animation relative to the initial state, so keyframes then act as full transforms
// instead of offsets from the node's placement.
void OgreMaxUtilities::SetIdentityInitialState(Ogre::SceneNode* node)
{
    // These must be copies, not references into the node, because the reset below overwrites the
    // node's own values before they are put back.
    const Ogre::Vector3 position = node->getPosition();
    const Ogre::Quaternion orientation = node->getOrientation();
    const Ogre::Vector3 scale = node->getScale();
    node->setPosition(Ogre::Vector3::ZERO);
    node->setOrientation(Ogre::Quaternion::IDENTITY);
    node->setScale(Ogre::Vector3::UNIT_SCALE);
    // Captures whatever transform the node has at this moment, so it must sit after the reset and
    // before the restore.
    node->setInitialState();
    node->setPosition(position);
    node->setOrientation(orientation);
    node->setScale(scale);
}

// The entity is made by the scene manager, which also owns it; destroy it through that manager
// rather than with delete. Material names are matched to the mesh parts by position.
Ogre::Entity* OgreMaxUtilities::CreateEntity(Ogre::SceneManager* sceneManager, const std::string& entityName,
                                             const std::string& meshFile,
                                             std::vector<Types::EntityParameters::Subentity>& subentities)
{
    Ogre::Entity* entity = sceneManager->createEntity(entityName, meshFile);
    // The file's list and the mesh may differ in length. Extra entries are ignored, and extra mesh
    // parts keep their material: 3 parts with 5 entries sets at most 3.
    const size_t count = std::min(entity->getNumSubEntities(), subentities.size());
    for (size_t i = 0; i < count; ++i)
        if (!subentities[i].materialName.empty()) // an empty entry keeps the mesh's own material
            entity->getSubEntity(i)->setMaterialName(subentities[i].materialName);
    return entity;
}

// Replaces createdName with the base name and a fixed suffix, so "water" becomes "water_movable".
// Equal base names give equal results; nothing here makes the name unique.
void OgreMaxUtilities::CreateMovablePlaneName(std::string& createdName, const std::string& baseName)
{
    createdName = baseName + "_movable";
}

// Returns true only when it created the light. If the light is already there nothing changes, the
// ambient colour included, so calling it again on the same scene has no effect.
bool OgreMaxUtilities::SetDefaultLighting(Ogre::SceneManager* sceneManager, Types::UpAxis upAxis)
{
    static const std::string defaultLightName = "__defaultDirectionalLight";
    // Needed because Ogre refuses a second light with the same name and throws.
    if (sceneManager->hasLight(defaultLightName))
        return false;
    Ogre::Light* light = sceneManager->createLight(defaultLightName);
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(Ogre::ColourValue(0.9f, 0.9f, 0.9f, 1));
    light->setSpecularColour(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1));
    const Ogre::Vector3 up = upAxis == Types::UP_AXIS_Y ? Ogre::Vector3::UNIT_Y : Ogre::Vector3::UNIT_Z;
    // The light sits up and to the side, and points back at the origin. With y up the position is
    // (-1, 1, 0) and the direction (1, -1, 0); with z up they are (-1, 0, 1) and (1, 0, -1).
    const Ogre::Vector3 position = up + Ogre::Vector3(-1, 0, 0);
    light->setPosition(position);
    light->setDirection(-position);
    // Ambient light is raised only from opaque black, so a colour the scene has already chosen is
    // kept.
    if (sceneManager->getAmbientLight() == Ogre::ColourValue(0, 0, 0, 1))
        sceneManager->setAmbientLight(Ogre::ColourValue(0.2f, 0.2f, 0.2f, 1));
    return true;
}

// Both slash styles count, so a path that ends in a backslash does not get a second separator.
bool OgreMaxUtilities::IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// An empty path stays empty. Adding a slash would turn "no directory" into the root, and JoinPath
// of "" with "b" would give "/b" instead of "b".
void OgreMaxUtilities::EnsureTrailingPathSeparator(std::string& path)
{
    if (!path.empty() && !IsSeparator(path.back()))
        path += '/';
}

// A lone "/" does not count, since at least one character must follow the slash. JoinPath
// therefore treats it as a relative part made only of separators.
bool OgreMaxUtilities::IsAbsolutePath(const std::string& path)
{
    return path.size() >= 2 && path[0] == '/';
}

// An absolute second path wins and the first is dropped. Otherwise exactly one separator joins
// them: "a" and "b", "a/" and "b", and "a" and "\b" all give "a/b".
std::string OgreMaxUtilities::JoinPath(const std::string& path1, const std::string& path2)
{
    if (IsAbsolutePath(path2))
        return path2;
    std::string joined = path1;
    EnsureTrailingPathSeparator(joined);
    size_t start = 0;
    // Strips leading separators that the absolute test let through, such as a backslash or a lone
    // "/". If nothing is left, start equals the length, which append accepts and adds nothing.
    while (start < path2.size() && IsSeparator(path2[start]))
        ++start;
    joined.append(path2, start, std::string::npos);
    return joined;
}

void OgreMaxUtilities::MakeFullPath(std::string&) {}

bool OgreMaxUtilities::IsFileReadable(const std::string&)
{
    return true;
}

// The requested group has priority, and other groups are searched only if it lacks the file. The
// result is no proof that the file exists, so check before opening, as LoadXmlDocument does.
std::string OgreMaxUtilities::FindResourceGroup(const std::string& fileName,
                                                const std::string& resourceGroupName)
{
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    if (groups.resourceGroupExists(resourceGroupName) && groups.resourceExists(resourceGroupName, fileName))
        return resourceGroupName;
    // The existence test comes first because findGroupContainingResource throws when no group has
    // the file.
    if (groups.resourceExistsInAnyGroup(fileName))
        return groups.findGroupContainingResource(fileName);
    // Found nowhere: the caller's own name goes back, even if no such group is registered.
    return resourceGroupName;
}
} // namespace OgreMax
