#ifndef PORTARIS_SPL_ASO15_H
#define PORTARIS_SPL_ASO15_H

/* The call surface of the LC reader's library (libSPL_ASO15.so), bound by
 * name at each function's first call. Every call answers a 32-bit code. In
 * place of a window to draw on, SFEP_SetConfig takes a function that receives
 * each captured image: width, height and one grey byte per pixel, row by row
 * (0 black), valid during that call only. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SFEP_TEMPLATE_SIZE 498

#define SFEP_OK 0
#define SFEP_READER_READY 1
#define SFEP_ERROR -1
#define SFEP_NOT_MATCHED -2
#define SFEP_NO_READER -6
#define SFEP_CANCELLED -10
#define SFEP_CLEAR_AND_RETRY -15
#define SFEP_TIMEOUT -21

typedef void (*SFEP_IMAGE_SINK)(
    void *pContext, int32_t nWidth, int32_t nHeight, const uint8_t *pPixels);

int32_t SFEP_Initialize(void);
int32_t SFEP_SetConfig(SFEP_IMAGE_SINK pSink, void *pContext);
int32_t SFEP_SetBrightness(uint8_t nBrightness);
int32_t SFEP_CheckFingerNum(int32_t nUser, uint8_t nFinger);
int32_t SFEP_RemoveAll(void);
int32_t SFEP_CaptureFingerImage(int32_t nTimeout);
int32_t SFEP_CreateTemplate(uint8_t *pTemplate);
int32_t SFEP_IsFingerPress(void);
/* pCaptured: three templates of SFEP_TEMPLATE_SIZE bytes one after another. */
int32_t SFEP_GetTemplateForRegister(const uint8_t *pCaptured, uint8_t *pRegister);
int32_t SFEP_Enroll(const uint8_t *pRegister, int32_t *pUser, uint8_t *pFinger, uint8_t *pFlag);
int32_t SFEP_FpCancel(void);
int32_t SFEP_Uninitialize(void);

#ifdef __cplusplus
}
#endif

#endif
