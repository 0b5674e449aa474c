#pragma once

class CDadosArquivo;
class QString;

// An item of the updater: the shell makes one for every run, tells it where
// it is and lets it do its work, then shows its record.
class IAtualiza
{
public:
    virtual ~IAtualiza() = default;
    // The item's result code (the database item's: ResultadoAtualizacaoBD).
    virtual int Atualizar() = 0;
    // Where the item is, as the user chose it; empty to look it up.
    virtual void SetCaminhoArquivo(const QString &caminho) = 0;
    // The item's record, the same object on every call.
    virtual CDadosArquivo &GetDadosArquivoAtualizado() = 0;
};
