#pragma once

#include "CDadosArquivo.h"
#include "CDadosResource.h"
#include "IAtualiza.h"

#include <QString>

// What every file item of the updater holds: its payload reader, its record
// and its path, and the steps they share.
class ItemArquivo : public IAtualiza
{
public:
    void SetCaminhoArquivo(const QString &caminho) override { m_caminho = caminho; }
    CDadosArquivo &GetDadosArquivoAtualizado() override { return m_dados; }

protected:
    enum class Escrita { NaoLida, NaoGravada, Gravada };
    // Loads the payload, sets TamanhoAtual to its size, and writes it to the
    // path (whole or not at all; never over a running program). The shared
    // error holder says why not.
    [[nodiscard]] Escrita gravarCarga(const QString &recurso, const QString &caminho);
    // The fresh copy in the library folder: the payload written once, then
    // registered when asked; the record names that copy. False when the
    // payload could not be read or written, or the registration not run.
    [[nodiscard]] bool copiarParaSistema(const char *nome, const char *versao, bool registrar);
    // The part after the last "/" or "\": this system's file names need not
    // have an extension.
    static QString nomeArquivo(const QString &caminho);
    // The library folder, ending in "/".
    static QString pastaSistema();

    CDadosResource m_carga;
    CDadosArquivo m_dados;
    QString m_caminho;
};
