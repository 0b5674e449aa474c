// Identity "cipher" that answers 1 for any block whose first character is "X"
// (hex 58), so a test can make exactly one block of a text fail.
#include <Cifrel.h>

#include <cstring>

namespace {

unsigned char copiar(const char *texto, char *saida)
{
    if (std::strncmp(texto, "58", 2) == 0)
        return 1;
    std::memcpy(saida, texto, 16);
    return 0;
}

} // namespace

extern "C" {

unsigned char EncriptaTexto(const char *texto, const char *, const char *, char *saida)
{
    return copiar(texto, saida);
}

unsigned char DecriptaTexto(const char *texto, const char *, const char *, char *saida)
{
    return copiar(texto, saida);
}
}
