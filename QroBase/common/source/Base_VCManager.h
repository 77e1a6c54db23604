// Reads controller configuration files from the engine's resource group "Input" into the
// image a virtual controller works on.
#pragma once

#include "VC_VCManager.h"

#include <string>

namespace Base
{
class VCManager : public ::VCManager
{
public:
    VCManager() = default;
    explicit VCManager(const std::string& _configRoot) : m_configRoot(_configRoot) {}
    ~VCManager() override = default;

    void SetResourceGroup(const char* _resourceGroup) { m_configRoot = _resourceGroup ? _resourceGroup : ""; }
    const std::string& GetResourceGroup() const { return m_configRoot; }

    // Reads the file from the group "Input" (whatever SetResourceGroup said) and gives the image
    // to the controller set by SetNewVirtualController. A short read or an image the controller
    // refuses is reported and returns false; the controller and this manager then keep the
    // image they had. A file the group does not hold raises the engine's not-found exception.
    bool LoadConfiguration(const char* _filename) override;
    // The size of the image loaded last (the argument is not used).
    int GetConfigurationFileSize(const char* _filename) override;
    // Not supported: reported, nothing done.
    bool LoadTemplateSet(const char* _filename, void* _data, int _numBytes) override;
    bool SaveConfiguration(const char* _filename) override;

private:
    std::string m_configRoot;
};
} // namespace Base
