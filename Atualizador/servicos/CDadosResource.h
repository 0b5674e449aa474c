#pragma once

#include <QByteArray>
#include <QString>

// One file the updater carries, loaded from its resources and written to
// disk. The payloads are Qt resources under PrefixoCarga, named by the file in
// any letter case (atualizador_carga in Atualizador/CMakeLists.txt adds them).
class CDadosResource
{
public:
    static constexpr auto PrefixoCarga = ":/carga";
    // The number recorded when a write is refused for want of rights.
    static constexpr qint32 ErroAcesso = 75;
    // The number recorded when the target is a program that is running.
    static constexpr qint32 ErroArquivoEmUso = 70;
    // The number recorded when the resource is missing.
    static constexpr qint32 ErroRecursoInexistente = 1813;
    // The number recorded when the payload carried is damaged: it does not
    // unpack, or holds less than a file.
    static constexpr qint32 ErroCargaDanificada = 13;

    // Bytes loaded; 0 when nothing was ever loaded.
    double TamanhoRes() const { return double(m_dados.size()); }
    // The payload last loaded.
    const QByteArray &Dados() const { return m_dados; }
    // Loads the payload named Tipo (the file name; letter case does not
    // count); IDResource is kept for the callers' sake. True when at least 2
    // bytes were loaded; the shared holder says why not.
    [[nodiscard]] bool LerDadosResource(qint16 IDResource, const QString &Tipo);
    // Writes the loaded payload once, whole or not at all: into a temporary
    // file beside the target, flushed to disk, then renamed over it. Refuses
    // a target that is a running program, leaving it unchanged. A target that
    // already holds the payload's bytes is left as it is. True when written
    // (or already there); the shared holder says why not.
    [[nodiscard]] bool GerarArquivo(const QString &NomeCaminhoArquivo);

    // The resource path of a payload, found without letter case; empty when
    // the updater does not carry it.
    static QString CaminhoRecurso(const QString &tipo);
    // True when a running process's program is that file.
    static bool ProgramaEmExecucao(const QString &caminho);

    // One update run: while it lasts, each payload is found and unpacked
    // once (the resources are compressed, and several items deploy the same
    // file) and kept for the next item that loads it; they go with it.
    class CargasDaExecucao
    {
    public:
        CargasDaExecucao();
        ~CargasDaExecucao();
        CargasDaExecucao(const CargasDaExecucao &) = delete;
        CargasDaExecucao &operator=(const CargasDaExecucao &) = delete;
    };

private:
    QByteArray m_dados;
    bool m_carregado = false;
};
