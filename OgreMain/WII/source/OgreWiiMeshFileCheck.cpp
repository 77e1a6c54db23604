/*
 * Stops the load of a truncated mesh file with an exception and reports undefined materials
 * through OSReport. install() registers one object in two engine slots; from then on the engine
 * hands opened streams to resourceStreamOpened(), which passes on only those of the mesh manager's
 * resources, and material names to processMaterialName(). checkChunks() reads just the chunk
 * headers, seeks over their contents and rewinds the stream before it returns, so the serializer
 * starts at byte 0.
 */
#include "OgreWiiMeshFileCheck.h"

#include "os/os.h"

#include <OgreException.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>

#include <cstdio>

namespace Ogre
{
namespace Wii
{
namespace
{
const char* const kMeshCheckSource = "MeshFileCheck";
// The file's first chunk id, read in either byte order.
const uint16 kMeshHeaderId = 0x1000;
// A chunk header: a 16-bit id and a 32-bit length that counts the header too.
const size_t kMeshChunkHeaderBytes = 6;
// Longer version lines are not the engine's.
const size_t kMeshMaxVersionBytes = 64;
// Versions written with exact chunk lengths (the engine's since 1.8).
const char* const kMeshExactVersions[] = {"[MeshSerializer_v1.8]", "[MeshSerializer_v1.10]",
                                          "[MeshSerializer_v1.100]"};

// Ends in a throw, so callers need no branch after it. Text beyond the 255 characters that fit is
// cut off.
[[noreturn]] void meshCutShort(const String& name, size_t offset, const String& what, size_t size)
{
    char text[256];
    std::snprintf(text, sizeof(text), "mesh file '%s' is cut short: %s at byte offset %zu, the file ends after %zu bytes",
                  name.c_str(), what.c_str(), offset, size);
    OGRE_EXCEPT(Exception::ERR_INVALIDPARAMS, text, kMeshCheckSource);
}
} // namespace

MeshFileCheck::MeshFileCheck() : mInstalled(false) {}

MeshFileCheck::~MeshFileCheck()
{
    uninstall();
}

void MeshFileCheck::install()
{
    if (mInstalled)
        return;
    ResourceGroupManager::getSingleton().setLoadingListener(this);
    MeshManager::getSingleton().setListener(this);
    mInstalled = true;
}

void MeshFileCheck::uninstall()
{
    if (!mInstalled)
        return;
    // Both managers are fetched as pointers because they may be gone by the time the destructor
    // runs. A slot is cleared only while it still holds this object, so a listener set later by
    // other code stays in place.
    if (ResourceGroupManager* groups = ResourceGroupManager::getSingletonPtr())
    {
        if (groups->getLoadingListener() == this)
            groups->setLoadingListener(nullptr);
    }
    if (MeshManager* meshes = MeshManager::getSingletonPtr())
    {
        if (meshes->getListener() == this)
            meshes->setListener(nullptr);
    }
    mInstalled = false;
}

void MeshFileCheck::checkChunks(const String& name, DataStream& stream)
{
    const size_t size = stream.size();
    unsigned char id[2] = {};
    if (stream.read(id, 2) != 2)
        meshCutShort(name, 0, "the header", size);
    // The id 0x1000 is stored as bytes 10 00 in big-endian order and 00 10 in little-endian order,
    // so these two bytes settle how every later id and length is decoded.
    const bool bigEndian = id[0] == (kMeshHeaderId >> 8) && id[1] == (kMeshHeaderId & 0xFF);
    const bool littleEndian = id[1] == (kMeshHeaderId >> 8) && id[0] == (kMeshHeaderId & 0xFF);
    if (!bigEndian && !littleEndian)
    {
        stream.seek(0);
        return;
    }
    String version;
    char c = 0;
    while (stream.read(&c, 1) == 1 && c != '\n' && version.size() < kMeshMaxVersionBytes)
        version += c;
    if (c != '\n')
    {
        if (stream.eof())
            meshCutShort(name, 2, "the version line", size);
        stream.seek(0);
        return;
    }
    bool exact = false;
    for (const char* known : kMeshExactVersions)
        exact = exact || version == known;

    // The file header carries no length field, so the first measurable chunk starts right after
    // the version line's newline.
    size_t offset = stream.tell();
    while (exact && offset < size)
    {
        unsigned char header[kMeshChunkHeaderBytes];
        if (size - offset < kMeshChunkHeaderBytes || stream.read(header, sizeof(header)) != sizeof(header))
            meshCutShort(name, offset, "a chunk header", size);
        const uint16 chunk = bigEndian ? uint16(header[0] << 8 | header[1]) : uint16(header[1] << 8 | header[0]);
        const uint32 length = bigEndian ? uint32(header[2]) << 24 | uint32(header[3]) << 16 | uint32(header[4]) << 8 |
                                              uint32(header[5])
                                        : uint32(header[5]) << 24 | uint32(header[4]) << 16 |
                                              uint32(header[3]) << 8 | uint32(header[2]);
        // Following a length of 0 would leave offset unchanged and never end the loop.
        if (length < kMeshChunkHeaderBytes)
            break; // not a length this check can follow: the serializer reports what it finds
        // Compares with the bytes left, because offset + length could wrap where size_t has 32
        // bits. With size 100 and offset 40, a length of 60 ends exactly at the end and passes,
        // while 61 throws.
        if (length > size - offset)
        {
            char what[64];
            std::snprintf(what, sizeof(what), "chunk 0x%04X of %u bytes", unsigned(chunk), unsigned(length));
            meshCutShort(name, offset, what, size);
        }
        offset += length;
        stream.seek(offset);
    }
    stream.seek(0);
}

void MeshFileCheck::resourceStreamOpened(const String& name, const String&, Resource* resource,
                                         DataStreamPtr& stream)
{
    if (resource && stream && resource->getCreator() == MeshManager::getSingletonPtr())
        checkChunks(name, *stream);
}

void MeshFileCheck::processMaterialName(Mesh* mesh, String* name)
{
    if (name && !name->empty() && !MaterialManager::getSingleton().getByName(*name, mesh->getGroup()))
        OSReport("MeshFileCheck: mesh '%s' names material '%s', which no material script of group '%s' defines\n",
                 mesh->getName().c_str(), name->c_str(), mesh->getGroup().c_str());
}
} // namespace Wii
} // namespace Ogre
