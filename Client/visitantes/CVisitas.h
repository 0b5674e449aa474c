#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// One visit of a visitor: the period in which he may pass the terminals and
// the employee he comes to see. Shared by reference between the collection
// that holds it and the window that made it; it never touches the database.
class CVisitas
{
public:
    // What the save does with a pending change.
    enum Operacao : qint32 { Nenhuma = 0, Inserir = 1, Alterar = 2, Remover = 3 };

    qint32 CodigoVisitante() const { return m_codigoVisitante; }
    void CodigoVisitante(qint32 valor) { m_codigoVisitante = valor; }
    // The period as text: as typed in the window, or as LerTexto writes a
    // stored moment.
    const QString &Inicio() const { return m_inicio; }
    void Inicio(const QString &valor) { m_inicio = valor; }
    const QString &Fim() const { return m_fim; }
    void Fim(const QString &valor) { m_fim = valor; }
    qint32 CodigoVisitado() const { return m_codigoVisitado; }
    void CodigoVisitado(qint32 valor) { m_codigoVisitado = valor; }
    qint32 PassouCartao() const { return m_passouCartao; }
    void PassouCartao(qint32 valor) { m_passouCartao = valor; }
    const QString &NomeVisitado() const { return m_nomeVisitado; }
    void NomeVisitado(const QString &valor) { m_nomeVisitado = valor; }
    qint32 CodigoVisita() const { return m_codigoVisita; }
    void CodigoVisita(qint32 valor) { m_codigoVisita = valor; }
    qint32 TipoOperacao() const { return m_tipoOperacao; }
    void TipoOperacao(qint32 valor) { m_tipoOperacao = valor; }

    // A visit's moment as the windows show it and read it back.
    static QString TextoDataHora(const QDateTime &momento);
    // The moment a text names, to the minute: the form TextoDataHora writes
    // (seconds allowed), a date alone (midnight) or ISO 8601; nullopt for
    // anything else.
    static std::optional<QDateTime> LerDataHora(const QString &texto);

private:
    qint32 m_codigoVisitante = -1;
    QString m_inicio;
    QString m_fim;
    qint32 m_codigoVisitado = -1;
    qint32 m_passouCartao = -1;
    QString m_nomeVisitado;
    qint32 m_codigoVisita = -1;
    qint32 m_tipoOperacao = Nenhuma;
};

using VisitaPtr = std::shared_ptr<CVisitas>;
