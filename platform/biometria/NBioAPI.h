#ifndef PORTARIS_NBIOAPI_H
#define PORTARIS_NBIOAPI_H

/* The call surface of the Nitgen fingerprint library (libNBioBSP.so): device
 * capture, template export and one-to-many identification. The programs bind
 * each function by name when it is first called, so an installation may put
 * another implementation in place of ours (the virtual readers). The records
 * and their byte offsets are described in NBioAPI.md. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t NBioAPI_HANDLE;
typedef uint32_t NBioAPI_FIR_HANDLE;
typedef int32_t NBioAPI_RETURN;
typedef uint16_t NBioAPI_DEVICE_ID;

/* Codes. 0 is success; the layer above passes every other code through. */
#define NBioAPIERROR_NONE 0
#define NBioAPIERROR_INVALID_HANDLE 0x0001
#define NBioAPIERROR_INVALID_POINTER 0x0002
#define NBioAPIERROR_NOT_INITIALIZED 0x0003
#define NBioAPIERROR_INVALID_TYPE 0x0102
#define NBioAPIERROR_INVALID_DATA 0x0103
#define NBioAPIERROR_DEVICE_ALREADY_OPENED 0x0104
#define NBioAPIERROR_DEVICE_OPEN_FAIL 0x0105
#define NBioAPIERROR_INVALID_DEVICE_ID 0x0106
#define NBioAPIERROR_DEVICE_NOT_OPENED 0x0107
#define NBioAPIERROR_CAPTURE_TIMEOUT 0x0201
#define NBioAPIERROR_INVALID_FIR_HANDLE 0x0203
#define NBioAPIERROR_NSEARCH_NOT_INITIALIZED 0x0301
#define NBioAPIERROR_NSEARCH_NO_MATCH 0x0302
#define NBioAPIERROR_NSEARCH_USER_NOT_FOUND 0x0303

/* Export formats of NBioAPI_NBioBSPToFDx: 400 template bytes; or the same
 * bytes behind the 4-byte header "NB", 7, 0. */
#define NBioAPI_EXPORT_FORMAT_400 5
#define NBioAPI_EXPORT_FORMAT_404 7

/* Form of an input FIR: a complete FIR image in memory. */
#define NBioAPI_FIR_FORM_FULLFIR 3

/* Low 8 bits of a device identifier: the kind of reader. */
#define NBioAPI_DEVICE_NAME_FDP02 0x01
#define NBioAPI_DEVICE_NAME_FDU01 0x02
#define NBioAPI_DEVICE_NAME_OSU02 0x03
#define NBioAPI_DEVICE_NAME_FDU11 0x04
#define NBioAPI_DEVICE_NAME_FSC01 0x05

typedef struct NBioAPI_FINGER_DISPLAY
{
    uint8_t ForeColor[3];
    uint8_t BackColor[3];
    uint8_t DisableFingerForEnroll[10];
    uint8_t Reserved[20];
} NBioAPI_FINGER_DISPLAY;

typedef struct NBioAPI_WINDOW_OPTION
{
    uint32_t Length;
    uint32_t WindowStyle;
    uint32_t ParentWnd;
    uint32_t FingerWnd;
    uint32_t CaptureCallbackType;
    void *CaptureCallback;
    void *CaptureUserData;
    uint32_t FinishCallbackType;
    void *FinishCallback;
    void *FinishUserData;
    const char *CaptionMsg;
    const char *CancelMsg;
    NBioAPI_FINGER_DISPLAY *FingerDisplay;
} NBioAPI_WINDOW_OPTION;

/* What NBioAPI_GetFIRFromHandle fills. The 20 bytes from HeaderLength to
 * Reserved are the FIR's header; Data stays the library's until the FIR
 * handle is freed. */
typedef struct NBioAPI_FIR
{
    uint32_t Format;
    uint32_t HeaderLength;
    uint32_t DataLength;
    uint16_t Version;
    uint16_t DataType;
    int16_t Purpose;
    uint16_t Quality;
    uint32_t Reserved;
    const uint8_t *Data;
} NBioAPI_FIR;

/* A FIR the caller gives: Form 3 and the address of its FIR image (NBioAPI.md). */
typedef struct NBioAPI_INPUT_FIR
{
    uint8_t Form;
    uint8_t Reserved[3];
    const uint8_t *FIR;
} NBioAPI_INPUT_FIR;

typedef struct NBioAPI_TEMPLATE_DATA
{
    uint32_t Length;
    const uint8_t *Data;
} NBioAPI_TEMPLATE_DATA;

typedef struct NBioAPI_FINGER_DATA
{
    uint32_t Length;
    uint8_t FingerID;
    uint8_t Reserved[3];
    NBioAPI_TEMPLATE_DATA *Template;
} NBioAPI_FINGER_DATA;

typedef struct NBioAPI_EXPORT_DATA
{
    uint32_t Length;
    uint8_t EncryptType;
    uint8_t FingerNum;
    uint8_t DefaultFingerID;
    uint8_t SamplesPerFinger;
    uint32_t Reserved;
    NBioAPI_FINGER_DATA *FingerData;
} NBioAPI_EXPORT_DATA;

typedef struct NBioAPI_NSEARCH_SAMPLE_INFO
{
    uint8_t Reserved[16];
} NBioAPI_NSEARCH_SAMPLE_INFO;

typedef struct NBioAPI_NSEARCH_FP_INFO
{
    uint32_t ID;
    uint32_t Reserved;
} NBioAPI_NSEARCH_FP_INFO;

NBioAPI_RETURN NBioAPI_Init(NBioAPI_HANDLE *phHandle);
NBioAPI_RETURN NBioAPI_Terminate(NBioAPI_HANDLE hHandle);
NBioAPI_RETURN NBioAPI_EnumerateDevice(
    NBioAPI_HANDLE hHandle, uint32_t *pNumDevice, NBioAPI_DEVICE_ID **ppDeviceID);
NBioAPI_RETURN NBioAPI_OpenDevice(NBioAPI_HANDLE hHandle, NBioAPI_DEVICE_ID nDeviceID);
int32_t NBioAPI_SetSkinResource(const char *szResPath);
NBioAPI_RETURN NBioAPI_Capture(NBioAPI_HANDLE hHandle, int16_t nPurpose,
    NBioAPI_FIR_HANDLE *phCapturedFIR, int32_t nTimeout, NBioAPI_FIR_HANDLE *phAuditData,
    const NBioAPI_WINDOW_OPTION *pWindowOption);
NBioAPI_RETURN NBioAPI_GetFIRFromHandle(
    NBioAPI_HANDLE hHandle, NBioAPI_FIR_HANDLE hFIR, NBioAPI_FIR *pFIR);
NBioAPI_RETURN NBioAPI_FreeFIRHandle(NBioAPI_HANDLE hHandle, NBioAPI_FIR_HANDLE hFIR);
NBioAPI_RETURN NBioAPI_NBioBSPToFDx(NBioAPI_HANDLE hHandle, const NBioAPI_INPUT_FIR *pInputFIR,
    NBioAPI_EXPORT_DATA *pExportData, int32_t nExportType);
NBioAPI_RETURN NBioAPI_FreeExportData(NBioAPI_HANDLE hHandle, NBioAPI_EXPORT_DATA *pExportData);

NBioAPI_RETURN NBioAPI_InitNSearchEngine(NBioAPI_HANDLE hHandle);
NBioAPI_RETURN NBioAPI_TerminateNSearchEngine(NBioAPI_HANDLE hHandle);
NBioAPI_RETURN NBioAPI_AddFIRToNSearchDB(NBioAPI_HANDLE hHandle, const NBioAPI_INPUT_FIR *pInputFIR,
    uint32_t nUserID, NBioAPI_NSEARCH_SAMPLE_INFO *pSampleInfo);
NBioAPI_RETURN NBioAPI_RemoveUserFromNSearchDB(NBioAPI_HANDLE hHandle, uint32_t nUserID);
NBioAPI_RETURN NBioAPI_IdentifyDataFromNSearchDB(NBioAPI_HANDLE hHandle,
    const NBioAPI_INPUT_FIR *pInputFIR, int32_t nSecuLevel, NBioAPI_NSEARCH_FP_INFO *pFpInfo);
NBioAPI_RETURN NBioAPI_ClearNSearchDB(NBioAPI_HANDLE hHandle);

#ifdef __cplusplus
}
#endif

#endif
