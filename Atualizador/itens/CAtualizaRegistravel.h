#pragma once

#include "ItemArquivo.h"
#include "ItensAtualizacao.h"

// A library that is always written into the library folder, whatever its
// installed version, and then registered (cAtualizaNBioBSPCOM,
// AtualizarSPL_ASO15, CAForge_Video, CAForge_VideoDS, and the LM reader's
// files ILMMorphoAquisition ... ILMPortarisUSBLM, which can also be written
// fresh). The file is written once, and only then registered; a library
// without the component layer's registration has nothing to register.
struct BibliotecaRegistravel
{
    const char *classe;
    const char *nome; // the older name (ArquivosCarregados)
    const char *versao; // AtualizadoPara
    int codigoFeito;
};

class CAtualizaRegistravel : public ItemArquivo, public IInstalacaoNova
{
public:
    // Every item of this kind, by class.
    static const BibliotecaRegistravel Itens[12];
    static const BibliotecaRegistravel *Procurar(const QString &classe);

    explicit CAtualizaRegistravel(const BibliotecaRegistravel &biblioteca);

    // The path is always the library folder's: a given one is ignored.
    void SetCaminhoArquivo(const QString &caminho) override { (void)caminho; }
    int Atualizar() override;
    // The fresh copy, without registration.
    [[nodiscard]] bool CopiarParaSistemaDLL() override;

private:
    const BibliotecaRegistravel &m_biblioteca;
};
