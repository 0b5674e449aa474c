#pragma once

// Two-key Triple-DES on one 64-bit block written as 16 upper-case hex digits.
// Programs load libCifrel.so by name at run time; these declarations give the
// exact call shapes they bind to.

#define CIFREL_EXPORT __attribute__((visibility("default")))

extern "C" {

// C = E_key1(D_key2(E_key1(P))). Writes exactly 16 bytes to out (no NUL) and
// returns 0; returns 1 and leaves out untouched on input outside the contract
// (not exactly 16 upper-case hex digits) or when the computation fails.
CIFREL_EXPORT unsigned char EncriptaTexto(
    const char *texto, const char *chave1, const char *chave2, char *saida);

// P = D_key1(E_key2(D_key1(C))); same contract as EncriptaTexto.
CIFREL_EXPORT unsigned char DecriptaTexto(
    const char *texto, const char *chave1, const char *chave2, char *saida);

// Return the 16-digit result in a buffer the library keeps per calling thread;
// it stays readable until that thread's next Xp call. Input outside the
// contract gives an empty text.
CIFREL_EXPORT const char *EncriptaTextoXp(
    const char *texto, const char *chave1, const char *chave2);
CIFREL_EXPORT const char *DecriptaTextoXp(
    const char *texto, const char *chave1, const char *chave2);
}

using CifrelBlocoFn = unsigned char (*)(const char *, const char *, const char *, char *);
using CifrelBlocoXpFn = const char *(*)(const char *, const char *, const char *);
