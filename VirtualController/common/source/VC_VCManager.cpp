/*
 * Keeps one image pointer with a flag telling whether delete[] is due, so adopted images are freed
 * and others merely forgotten. The destructor leaves the controller alone; deleting it takes a
 * call to Quit.
 */
#include "VC_VCManager.h"

#include "VC_VirtualController.h"

VCManager::~VCManager()
{
    FreeData();
}

void VCManager::Init()
{
    FreeData();
}

void VCManager::FreeData()
{
    if (m_ownsData)
        delete[] m_pData;
    m_pData = nullptr;
    m_ownsData = false;
}

void VCManager::AdoptData(uint8_t* data, int numBytes)
{
    FreeData();
    m_pData = data;
    m_dataNumBytes = numBytes;
    m_ownsData = data != nullptr;
}

void VCManager::SetNewVirtualController(VirtualController* controller)
{
    uint8_t* image = controller ? static_cast<uint8_t*>(controller->GetConfigurationData()) : nullptr;
    // An unchanged pointer keeps its ownership flag, so an adopted image is still freed later.
    if (image != m_pData)
        FreeData();
    m_pVirtualController = controller;
    m_pData = image;
    m_dataNumBytes = controller ? controller->GetConfigurationSize() : 0;
}

void VCManager::Quit(bool removeVirtualController)
{
    if (removeVirtualController && m_pVirtualController)
    {
        delete m_pVirtualController;
        m_pVirtualController = nullptr;
    }
    FreeData();
}
