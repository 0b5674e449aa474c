/*
 * Creates the library's two objects, by typed factory or by an exact, case-sensitive match of the
 * class identifier.
 */
#include "BlockingInterface.h"
#include "ZarvoInterface.h"

#include <cstring>

extern "C" {

IZarvo *ZarvoCom_CriarZarvoInterface()
{
    return new ZarvoInterface;
}

IBlockingInterface *ZarvoCom_CriarBlockingInterface()
{
    return new BlockingInterface;
}

void *ZarvoCom_CriarObjeto(const char *classId)
{
    if (classId == nullptr)
        return nullptr;
    // Cast to the interface first, because the caller turns the void pointer back into that type.
    if (std::strcmp(classId, ZARVO_CLSID_ZARVOINTERFACE) == 0)
        return static_cast<IZarvo *>(new ZarvoInterface);
    if (std::strcmp(classId, ZARVO_CLSID_BLOCKINGINTERFACE) == 0)
        return static_cast<IBlockingInterface *>(new BlockingInterface);
    return nullptr;
}
}
