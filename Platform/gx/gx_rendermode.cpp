// The three render modes the render window chooses from. Origins centre the picture in
// the visible area of each TV system (720 x 480 and 720 x 576); the deflicker filter
// weights are the usual double-strike ones (a guess at the console's own records).
#include "gx/gx.h"

#define QRO_GX_AA_PATTERN                                                                                    \
    {                                                                                                        \
        {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6},              \
        {                                                                                                    \
            6, 6                                                                                             \
        }                                                                                                    \
    }
#define QRO_GX_DEFLICKER                                                                                     \
    {                                                                                                        \
        8, 8, 10, 12, 10, 8, 8                                                                               \
    }

GXRenderModeObj GXNtsc480IntDf = {
    VI_TVMODE_NTSC_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, QRO_GX_AA_PATTERN,
    QRO_GX_DEFLICKER};

GXRenderModeObj GXPal528IntDf = {
    VI_TVMODE_PAL_INT, 640, 528, 528, 40, 24, 640, 528, VI_XFBMODE_DF, 0, 0, QRO_GX_AA_PATTERN,
    QRO_GX_DEFLICKER};

GXRenderModeObj GXEurgb60Hz480IntDf = {
    VI_TVMODE_EURGB60_INT, 640, 480, 480, 40, 0, 640, 480, VI_XFBMODE_DF, 0, 0, QRO_GX_AA_PATTERN,
    QRO_GX_DEFLICKER};
