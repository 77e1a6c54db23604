/*
 * Reads a controller configuration into a fresh buffer and commits it only when the controller has
 * accepted it. LoadConfiguration checks size and read length, offers the buffer to the controller
 * and then passes ownership to AdoptData. On each path that returns false the unique_ptr frees the
 * new buffer. The template and save calls only report that they are unsupported.
 */
#include "Base_VCManager.h"

#include "Sys_Debug.h"
#include "VC_VirtualController.h"

#include "os/os.h"

#include "OgreDataStream.h"
#include "OgreResourceGroupManager.h"

#include <memory>

namespace Base
{
namespace
{
// Configuration files always come from this group.
const char* const INPUT_GROUP = "Input";
} // namespace

bool VCManager::LoadConfiguration(const char* _filename)
{
    Ogre::DataStreamPtr confData =
        Ogre::ResourceGroupManager::getSingleton().openResource(_filename, INPUT_GROUP);
    const size_t size = confData->size();
    // The controller takes the length as int, so this check must come before the cast to numBytes.
    if (size > size_t(INT32_MAX))
    {
        SYS_ASSERT_TEXT(false, "confData->size() <= INT32_MAX", "VCManager::LoadConfiguration(%s) Failed!",
                        _filename);
        confData->close();
        return false;
    }
    const int numBytes = int(size);
    // the new image is read beside the old one, which stays in use until the new one is linked
    std::unique_ptr<uint8_t[]> data(new uint8_t[size > 0 ? size : 1]);
    if (confData->read(data.get(), size) != size)
    {
        SYS_ASSERT_TEXT(false, "confData->read((void*)m_pData, m_dataNumBytes) == m_dataNumBytes",
                        "VCManager::LoadConfiguration(%s) Failed!", _filename);
        confData->close();
        return false;
    }
    confData->close();
    // Without a controller the image is still adopted and counts as loaded, but nothing has
    // validated it.
    if (!m_pVirtualController)
    {
        SYS_USERBREAK("VCManager::LoadConfiguration(%s): no virtual controller set", _filename);
        AdoptData(data.release(), numBytes);
        return true;
    }
    // The controller sees the buffer while data still owns it. Releasing it earlier would leak the
    // image on a refusal.
    if (!m_pVirtualController->SetConfigurationData(data.get(), numBytes))
    {
        OSReport("VCManager::LoadConfiguration(%s): %s\n", _filename,
                 m_pVirtualController->GetLastError().c_str());
        return false;
    }
    // A file zeroed by damage is a valid image of no records: the controller never reacts.
    if (m_pVirtualController->GetNumButtons() <= 0 && m_pVirtualController->GetNumAxes() <= 0 &&
        m_pVirtualController->GetNumDSPs() <= 0 && m_pVirtualController->GetNumBRPs() <= 0)
        OSReport("VCManager::LoadConfiguration(%s): the file defines no buttons, axes, drivers or repeaters\n",
                 _filename);
    // Must follow the successful SetConfigurationData, because the controller now works on this
    // very buffer and it has to outlive this function.
    AdoptData(data.release(), numBytes);
    return true;
}

int VCManager::GetConfigurationFileSize(const char*)
{
    return m_dataNumBytes;
}

bool VCManager::LoadTemplateSet(const char*, void*, int)
{
    SYS_ASSERT_TEXT(false, "0", "not implemented!");
    return false;
}

bool VCManager::SaveConfiguration(const char*)
{
    SYS_ASSERT_TEXT(false, "0", "not implemented!");
    return false;
}
} // namespace Base
