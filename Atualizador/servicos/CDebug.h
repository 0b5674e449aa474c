#pragma once

#include <QString>

#include <functional>

class QDateTime;

// The update log: one line per call, appended to a file in the program
// folder, opened and closed for every line so that each line is on disk when
// the call returns. Never shows anything and never fails.
class CDebug
{
public:
    bool DebugHabilitado() const { return m_habilitado; }
    void DebugHabilitado(bool valor) { m_habilitado = valor; }
    bool GravaDebug() const { return m_grava; }
    void GravaDebug(bool valor) { m_grava = valor; }
    // Relative to the program folder.
    const QString &NomeArquivo() const { return m_nomeArquivo; }
    void NomeArquivo(const QString &nome) { m_nomeArquivo = nome; }

    void GravarDebug(const QString &strDescription, bool UsarDataHora);

    // Raised with every line built while DebugHabilitado is on.
    std::function<void(const QString &)> EnviandoDebug;

    // "AtualizacaoPortaris" + the moment as dd_mm_yy_hh_mm_ss + ".log".
    static QString NomeArquivoAtualizacao(const QDateTime &momento);

private:
    bool m_habilitado = false;
    bool m_grava = false;
    QString m_nomeArquivo;
};
