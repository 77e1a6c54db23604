/*
 * Reads and builds archive images held in memory: a header, a table of nodes in depth-first order,
 * a table of zero-ended names, then the files' bytes. Setting up a handle checks the whole image
 * once; path lookups, opens and folder walks then read it without further bounds checks. Nothing
 * is copied out, so the image must stay in place and unchanged while handles, file infos or entry
 * names are in use. The builder at the end writes the same layout from a list of paths and bytes.
 */
#include "arc/arc.h"
#include "arc/arc_control.h"

#include <atomic>
#include <cstring>
#include <map>
#include <stdexcept>
#include <strings.h>
#include <vector>

namespace
{
constexpr u8 kMagic[4] = {'Q', 'A', 'R', 'C'};
constexpr u32 kVersion = 1;
// Set in a node's first word for a folder; the low 24 bits of that word are the name's offset.
// 0x80000005 is a folder whose name starts at byte 5.
constexpr u32 kFolderBit = 0x80000000u;
constexpr u32 kNameMask = 0x00FFFFFFu;

// All mutable state of the stand-in, reset by ARCControlReset.
struct ARCState
{
    // Atomic, so opens and closes on different threads are counted correctly.
    std::atomic<int> openFiles{0};
};

ARCState& State()
{
    static ARCState state;
    return state;
}

// Reads a big-endian word byte by byte, so neither the host's byte order nor the pointer's
// alignment matters: 00 00 01 02 gives 258.
u32 ReadU32(const u8* p)
{
    return (u32(p[0]) << 24) | (u32(p[1]) << 16) | (u32(p[2]) << 8) | u32(p[3]);
}

struct Node
{
    bool isDir;
    u32 nameOffset;
    u32 first;  // file: data offset; folder: parent
    u32 second; // file: length; folder: one past the last descendant
};

// Does not check the index, which must be below the handle's nodeCount.
Node ReadNode(const ARCHandle* handle, u32 index)
{
    const u8* p = handle->image + ARC_HEADER_SIZE + index * ARC_NODE_SIZE;
    const u32 kind = ReadU32(p);
    return Node{(kind & kFolderBit) != 0, kind & kNameMask, ReadU32(p + 4), ReadU32(p + 8)};
}

const char* NodeName(const ARCHandle* handle, const Node& node)
{
    return reinterpret_cast<const char*>(handle->image + handle->namesOffset + node.nameOffset);
}

// The node after `index` and its descendants.
u32 Skip(const ARCHandle* handle, u32 index)
{
    // A folder at index 3 whose range ends at 7 leads straight to 7. Check makes sure the result
    // is larger than the index, so loops that step this way end.
    const Node node = ReadNode(handle, index);
    return node.isDir ? node.second : index + 1;
}

// Refuses the names that a path walk could not reach: empty ones, "." and "..", and those
// containing a slash.
bool ValidName(const char* name, size_t length)
{
    if (length == 0 || std::memchr(name, '/', length))
        return false;
    return !(length == 1 && name[0] == '.') && !(length == 2 && name[0] == '.' && name[1] == '.');
}

// Checks everything a later call reads: the header, the node table, the name table, every
// name, every member's bytes, and that the folders nest, so walks stay inside the image and end.
bool Check(const u8* image, u32 length, ARCHandle* out)
{
    // The length comes first, since the other two tests read header bytes.
    if (length < ARC_HEADER_SIZE || std::memcmp(image, kMagic, 4) != 0 || ReadU32(image + 4) != kVersion)
        return false;
    const u32 declared = ReadU32(image + 8);
    const u32 nodeCount = ReadU32(image + 12);
    if (declared > length || declared < ARC_HEADER_SIZE || nodeCount == 0)
        return false;
    // Computed in 64 bits, because a huge node count could wrap in 32 bits and appear to fit.
    const u64 namesField = u64(ARC_HEADER_SIZE) + u64(nodeCount) * ARC_NODE_SIZE;
    if (namesField + 4 > declared)
        return false;
    const u32 namesOffset = static_cast<u32>(namesField + 4);
    const u32 namesLength = ReadU32(image + namesField);
    // Zero length is ruled out before the last byte is read. That byte must be 0, so that a string
    // starting anywhere in the table also ends in it.
    if (namesLength == 0 || u64(namesOffset) + namesLength > declared ||
        image[namesOffset + namesLength - 1] != 0)
        return false;

    // Filled locally and copied out after the last check, so a refused image leaves the caller's
    // handle as it was.
    ARCHandle handle;
    handle.image = image;
    handle.length = declared;
    handle.nodeCount = nodeCount;
    handle.namesOffset = namesOffset;
    handle.namesLength = namesLength;

    const Node root = ReadNode(&handle, 0);
    // The root must span the whole table and have the empty name at offset 0.
    if (!root.isDir || root.nameOffset != 0 || root.second != nodeCount || image[namesOffset] != 0)
        return false;
    // Folders enclosing the node being checked, innermost last.
    std::vector<u32> open{0};
    for (u32 i = 1; i < nodeCount; ++i)
    {
        // Leaves the folders that ended before this node. With a folder covering nodes 1 to 3, its
        // end is 4, so it is dropped when i reaches 4.
        while (ReadNode(&handle, open.back()).second <= i)
            open.pop_back(); // the root's range covers every node, so it stays
        const Node node = ReadNode(&handle, i);
        if (node.nameOffset >= namesLength)
            return false;
        const char* name = NodeName(&handle, node);
        if (!ValidName(name, std::strlen(name))) // ends inside the table: its last byte is 0
            return false;
        // A folder must name the innermost open folder as its parent and end after itself, but not
        // beyond that parent; an empty one at i ends at i + 1. A file's bytes must end within the
        // declared length, again summed in 64 bits.
        if (node.isDir)
        {
            const u32 parent = open.back();
            if (node.first != parent || node.second <= i || node.second > ReadNode(&handle, parent).second)
                return false;
            open.push_back(i);
        }
        else if (u64(node.first) + node.second > declared)
            return false;
    }
    *out = handle;
    return true;
}

// The child of folder `dir` named `name` (length `length`), or -1.
s32 FindChild(const ARCHandle* handle, u32 dir, const char* name, size_t length)
{
    // The first child directly follows its folder, and Skip passes over the contents of
    // subfolders, so only direct children are compared. The lengths must match first, because the
    // name points into a longer path and has no terminator of its own. Case is ignored, and the
    // first match wins.
    const u32 end = ReadNode(handle, dir).second;
    for (u32 i = dir + 1; i < end; i = Skip(handle, i))
    {
        const char* child = NodeName(handle, ReadNode(handle, i));
        if (std::strlen(child) == length && strncasecmp(child, name, length) == 0)
            return static_cast<s32>(i);
    }
    return -1;
}
} // namespace

// Takes no buffer size, so the caller must make sure that the header, and as many bytes as it
// declares, are readable.
BOOL ARCInitHandle(void* arcStart, ARCHandle* handle)
{
    const u8* image = static_cast<const u8*>(arcStart);
    // The header's own length field bounds the check; the console's call trusts it too.
    const u32 length = ReadU32(image + 8);
    return Check(image, length, handle) ? TRUE : FALSE;
}

// Here a declared length larger than the buffer is refused; extra bytes after the archive are
// accepted.
BOOL ARCInitHandleSized(void* arcStart, u32 length, ARCHandle* handle)
{
    return Check(static_cast<const u8*>(arcStart), length, handle) ? TRUE : FALSE;
}

// Walks from the root one part at a time. Empty parts and "." are skipped, so "/a//./b" finds the
// same node as "a/b", and an empty path gives 0, the root. ".." is refused, and a null argument or
// an unknown name gives -1.
s32 ARCConvertPathToEntrynum(const ARCHandle* handle, const char* path)
{
    if (!handle || !handle->image || !path)
        return -1;
    u32 current = 0;
    const char* p = path;
    while (*p)
    {
        const char* end = std::strchr(p, '/');
        const size_t length = end ? static_cast<size_t>(end - p) : std::strlen(p);
        if (length == 2 && p[0] == '.' && p[1] == '.')
            return -1;
        if (length > 0 && !(length == 1 && p[0] == '.'))
        {
            // FindChild needs a folder: in a file node the second word is a length and not an end
            // index.
            if (!ReadNode(handle, current).isDir)
                return -1;
            const s32 child = FindChild(handle, current, p, length);
            if (child < 0)
                return -1;
            current = static_cast<u32>(child);
        }
        p += length;
        if (*p == '/')
            ++p;
    }
    return static_cast<s32>(current);
}

// Fails for folders and unknown paths, leaving the file info untouched. It keeps the handle's
// pointer, so the handle must outlive the file info, and a successful open is counted until
// ARCClose.
BOOL ARCOpen(const ARCHandle* handle, const char* fileName, ARCFileInfo* af)
{
    const s32 entry = ARCConvertPathToEntrynum(handle, fileName);
    if (entry < 0)
        return FALSE;
    const Node node = ReadNode(handle, static_cast<u32>(entry));
    if (node.isDir)
        return FALSE;
    af->handle = handle;
    af->startOffset = node.first;
    af->length = node.second;
    af->open = TRUE;
    ++State().openFiles;
    return TRUE;
}

u32 ARCGetStartOffset(const ARCFileInfo* af)
{
    return af->startOffset;
}

u32 ARCGetLength(const ARCFileInfo* af)
{
    return af->length;
}

// Points into the image itself, so writing through it would change the archive.
void* ARCGetStartAddrInMem(const ARCFileInfo* af)
{
    return const_cast<u8*>(af->handle->image + af->startOffset);
}

BOOL ARCClose(ARCFileInfo* af)
{
    // The flag keeps a second close from lowering the count twice.
    if (!af->open)
        return FALSE;
    af->open = FALSE;
    --State().openFiles;
    return TRUE;
}

BOOL ARCOpenDir(const ARCHandle* handle, const char* dirName, ARCDir* dir)
{
    const s32 entry = ARCConvertPathToEntrynum(handle, dirName);
    if (entry < 0)
        return FALSE;
    const Node node = ReadNode(handle, static_cast<u32>(entry));
    if (!node.isDir)
        return FALSE;
    dir->handle = handle;
    dir->entryNum = static_cast<u32>(entry);
    // Starts at the first child. An empty folder at 3 ends at 4, so location equals next and the
    // first read returns FALSE.
    dir->location = static_cast<u32>(entry) + 1;
    dir->next = node.second;
    return TRUE;
}

BOOL ARCReadDir(ARCDir* dir, ARCDirEntry* entry)
{
    if (dir->location >= dir->next)
        return FALSE;
    const Node node = ReadNode(dir->handle, dir->location);
    entry->handle = dir->handle;
    entry->entryNum = dir->location;
    entry->isDir = node.isDir ? TRUE : FALSE;
    entry->name = NodeName(dir->handle, node);
    // Steps over a subfolder's contents, so the walk lists direct children alone.
    dir->location = Skip(dir->handle, dir->location);
    return TRUE;
}

BOOL ARCCloseDir(ARCDir*)
{
    // A folder walk holds nothing.
    return TRUE;
}

// Files should be closed before this, since it resets the count but not the open flags held by
// callers.
void ARCControlReset()
{
    State().openFiles = 0;
}

int ARCControlGetOpenFileCount()
{
    return State().openFiles;
}

namespace
{
// Takes an offset and not a pointer, because the vector may move as it grows. The four bytes must
// already exist.
void PutU32(std::vector<u8>& out, size_t at, u32 v)
{
    out[at] = u8(v >> 24);
    out[at + 1] = u8(v >> 16);
    out[at + 2] = u8(v >> 8);
    out[at + 3] = u8(v);
}

// Children are indices for the same reason: adding a node can move the whole tree. The bytes still
// belong to the caller's member and are read before the builder returns.
struct TreeNode
{
    std::string name;
    bool isDir = true;
    const std::vector<u8>* bytes = nullptr;
    std::vector<size_t> children; // indices into the tree
};
} // namespace

// Builds a tree from the paths, numbers it depth first, then writes the tables and data. Folders
// come into being through the paths that use them, and an empty list gives an image with just the
// root. A bad or repeated path throws std::invalid_argument.
std::vector<u8> ARCControlMakeImage(const std::vector<ARCControlMember>& members)
{
    std::vector<TreeNode> tree(1); // the root folder
    for (const ARCControlMember& member : members)
    {
        size_t current = 0;
        size_t start = 0;
        for (;;)
        {
            const size_t slash = member.path.find('/', start);
            const std::string part =
                member.path.substr(start, slash == std::string::npos ? slash : slash - start);
            if (!ValidName(part.c_str(), part.size()))
                throw std::invalid_argument("bad archive member path: " + member.path);
            const bool last = slash == std::string::npos;
            // 0 can stand for "not found" because the root is nobody's child.
            size_t found = 0;
            for (size_t child : tree[current].children)
                if (strcasecmp(tree[child].name.c_str(), part.c_str()) == 0)
                    found = child;
            // Refuses a repeated path and also a name used as both file and folder, such as "a"
            // with "a/b". Names match without regard to case, as in lookups, so "A/x" and "a/y"
            // share the folder "A".
            if (found != 0 && (last || !tree[found].isDir))
                throw std::invalid_argument("archive member given twice: " + member.path);
            if (found == 0)
            {
                tree.push_back(TreeNode{part, !last, last ? &member.bytes : nullptr, {}});
                found = tree.size() - 1;
                tree[current].children.push_back(found);
            }
            if (last)
                break;
            current = found;
            start = slash + 1;
        }
    }

    // Depth-first order: each folder before its members.
    std::vector<size_t> order;
    std::vector<size_t> parentOf(tree.size(), 0);
    std::vector<u32> indexOf(tree.size(), 0), endOf(tree.size(), 0);
    std::vector<size_t> nameOffset(tree.size(), 0);
    // The leading zero byte is the root's empty name, so the first real name starts at offset 1.
    std::string names(1, '\0');
    // The lambda receives itself as an argument so that it can recurse. A node's index is taken
    // before its children and its end after them: for a folder a holding x, followed by a file b,
    // the order is root 0, a 1, x 2, b 3, so a ends at 3 and the root at 4.
    auto visit = [&](auto&& self, size_t node) -> void
    {
        indexOf[node] = static_cast<u32>(order.size());
        order.push_back(node);
        if (node != 0)
        {
            nameOffset[node] = names.size();
            names += tree[node].name;
            names += '\0';
        }
        for (size_t child : tree[node].children)
        {
            parentOf[child] = node;
            self(self, child);
        }
        endOf[node] = static_cast<u32>(order.size());
    };
    visit(visit, 0);

    const size_t namesField = ARC_HEADER_SIZE + order.size() * ARC_NODE_SIZE;
    std::vector<u8> image(namesField + 4 + names.size());
    std::memcpy(image.data(), kMagic, 4);
    PutU32(image, 4, kVersion);
    PutU32(image, 12, static_cast<u32>(order.size()));
    PutU32(image, namesField, static_cast<u32>(names.size()));
    std::memcpy(image.data() + namesField + 4, names.data(), names.size());
    for (size_t i = 0; i < order.size(); ++i)
    {
        const TreeNode& node = tree[order[i]];
        const size_t at = ARC_HEADER_SIZE + i * ARC_NODE_SIZE;
        PutU32(image, at, static_cast<u32>(nameOffset[order[i]]) | (node.isDir ? kFolderBit : 0));
        if (node.isDir)
        {
            // The root's parent entry stays 0, so it names itself.
            PutU32(image, at + 4, indexOf[parentOf[order[i]]]);
            PutU32(image, at + 8, endOf[order[i]]);
            continue;
        }
        // Pads with zeros up to the next multiple of the alignment, so the size recorded next is
        // this file's aligned start.
        image.resize((image.size() + ARC_DATA_ALIGNMENT - 1) / ARC_DATA_ALIGNMENT * ARC_DATA_ALIGNMENT);
        PutU32(image, at + 4, static_cast<u32>(image.size()));
        PutU32(image, at + 8, static_cast<u32>(node.bytes->size()));
        image.insert(image.end(), node.bytes->begin(), node.bytes->end());
    }
    // Written last, because the total is known only after all the data has been added.
    PutU32(image, 8, static_cast<u32>(image.size()));
    return image;
}
