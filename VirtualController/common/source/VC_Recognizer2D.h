// The optional gesture recognizer record that may end a configuration image. It is loaded
// and kept, but nothing evaluates it.
#pragma once

#include <cstdint>

class VirtualController;

enum SAMPLE_RATE : int32_t
{
    SR_NONE = 0,
    SR_32 = 32,
    SR_64 = 64,
    SR_128 = 128
};

enum RECOGNITION_ALGORITHM : int32_t
{
    RA_NORMAL = 0,
    RA_EARLY_OUT = 1
};

struct Recognizer2D
{
    int32_t m_numTemplates = 0;
    void* m_pTemplates = nullptr;
    SAMPLE_RATE m_sampleRate = SR_NONE;
    uint32_t m_flags = 0;
    int32_t m_recognitionThreshold = 0;
    int32_t m_recognitionScope = 0;
    int32_t m_recognitionPrecision = 0;
    void* m_pEarlyOutIndexList = nullptr;
    int32_t m_earlyOutChances = 0;
    int32_t m_earlyOutThreshold = 0;
    VirtualController* m_pParent = nullptr;
    int32_t m_recognitionAlgorithm = RA_NORMAL;
};
