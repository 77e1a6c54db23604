// Owns the configuration image a virtual controller works on. The reading of files is left
// to the derived class of the engine layer.
#pragma once

#include <cstdint>

class VirtualController;

class VCManager
{
public:
    VCManager() = default;
    virtual ~VCManager();
    VCManager(const VCManager&) = delete;
    VCManager& operator=(const VCManager&) = delete;

    virtual bool LoadConfiguration(const char* filename) = 0;
    virtual bool LoadTemplateSet(const char* filename, void* data, int numBytes) = 0;
    virtual bool SaveConfiguration(const char* filename) = 0;
    virtual int GetConfigurationFileSize(const char* filename) = 0;

    // No image (an image this manager read is freed).
    void Init();
    // Takes the controller and its image pointer and size (0 for none). An image this manager
    // read before is freed: controllers keep their records apart from the image bytes.
    void SetNewVirtualController(VirtualController* controller);
    VirtualController* GetVirtualController() const { return m_pVirtualController; }
    // Deletes the controller when asked, and frees the image.
    void Quit(bool removeVirtualController);

protected:
    // Frees the image when this manager allocated it; images of others are only forgotten.
    void FreeData();
    // Takes ownership of an image allocated with new[].
    void AdoptData(uint8_t* data, int numBytes);

    VirtualController* m_pVirtualController = nullptr;
    uint8_t* m_pData = nullptr;
    int m_dataNumBytes = 0;

private:
    bool m_ownsData = false;
};
