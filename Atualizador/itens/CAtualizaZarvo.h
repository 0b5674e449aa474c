#pragma once

#include "ItemArquivo.h"
#include "ItensAtualizacao.h"

// The terminal family's event-driven library (libZarvoCom.so, the older
// Zarvo.dll), which the monitor uses for its third communication mode. It is
// kept in the library folder at version 2.0.0.9: any other installed version
// is written over once and then registered (a no-op for our library, which
// the monitor loads by file name).
class CAtualizaZarvo : public ItemArquivo, public IInstalacaoNova
{
public:
    static constexpr auto VersaoAtual = "2.0.0.9";

    // The path is always the library folder's.
    void SetCaminhoArquivo(const QString &caminho) override { (void)caminho; }
    int Atualizar() override;
    [[nodiscard]] bool CopiarParaSistemaDLL() override;
};
