#pragma once

#include "ItemArquivo.h"

// The Nitgen part that only systems running 32-bit programs on a 64-bit
// system need (ProcessoEmWow64): written there, never registered; elsewhere
// the item reports itself done and writes nothing.
class CAtualizaVenus : public ItemArquivo
{
public:
    static constexpr auto Versao = "1.0.0.0";
    int Atualizar() override;
};
