#pragma once

#include "CVisitas.h"

#include <CFotosPessoa.h>

#include <QList>
#include <QString>

#include <memory>

// An ordered list of visits, each under a key unique in the list (a decimal
// number followed by "VA": the stored visit 17 is "17VA"). A visit not yet
// stored has a negative number: its key never meets a stored visit's.
class ColecaoVisitas
{
public:
    static QString Chave(qint32 numero) { return QString::number(numero) + QLatin1String("VA"); }

    // False, and nothing changes, when the key is already taken.
    [[nodiscard]] bool Adicionar(VisitaPtr visita, const QString &chave);
    // False when no entry has the key.
    [[nodiscard]] bool Remover(const QString &chave);
    // Puts the visit in the place of the entry under the key; false when no
    // entry has it.
    [[nodiscard]] bool Substituir(const QString &chave, VisitaPtr visita);
    // The entry under the key; null when there is none.
    VisitaPtr Item(const QString &chave) const;
    bool Contem(const QString &chave) const { return indice(chave) >= 0; }
    qint32 Contagem() const { return static_cast<qint32>(m_itens.size()); }
    // The entries in order.
    QList<VisitaPtr> Itens() const;
    // The keys in the entries' order.
    QStringList Chaves() const;

private:
    struct Entrada
    {
        QString chave;
        VisitaPtr visita;
    };
    qsizetype indice(const QString &chave) const;

    QList<Entrada> m_itens;
};

// One visitor: his person and visitor rows, his card, his photos, his stored
// visits and the visit changes not yet written. A plain record: the visitor
// register service loads and writes it.
class CVisitantes
{
public:
    CVisitantes();

    // -1 (any negative value): not stored yet.
    qint32 CodigoDaPessoa() const { return m_codigoDaPessoa; }
    void CodigoDaPessoa(qint32 valor) { m_codigoDaPessoa = valor; }
    const QString &Nome() const { return m_nome; }
    void Nome(const QString &valor) { m_nome = valor; }
    const QString &Documento() const { return m_documento; }
    void Documento(const QString &valor) { m_documento = valor; }
    const QString &Empresa() const { return m_empresa; }
    void Empresa(const QString &valor) { m_empresa = valor; }
    const QString &IDExportacao() const { return m_idExportacao; }
    void IDExportacao(const QString &valor) { m_idExportacao = valor; }
    const QString &Fone() const { return m_fone; }
    void Fone(const QString &valor) { m_fone = valor; }
    const QString &SenhaAcesso() const { return m_senhaAcesso; }
    void SenhaAcesso(const QString &valor) { m_senhaAcesso = valor; }
    const QString &Observacao() const { return m_observacao; }
    void Observacao(const QString &valor) { m_observacao = valor; }
    qint32 CodigoZonaTempo() const { return m_codigoZonaTempo; }
    void CodigoZonaTempo(qint32 valor) { m_codigoZonaTempo = valor; }
    qint32 CodigoPerfil() const { return m_codigoPerfil; }
    void CodigoPerfil(qint32 valor) { m_codigoPerfil = valor; }
    bool Bloqueado() const { return m_bloqueado; }
    void Bloqueado(bool valor) { m_bloqueado = valor; }
    bool IgnorarRota() const { return m_ignorarRota; }
    void IgnorarRota(bool valor) { m_ignorarRota = valor; }
    bool IgnorarAntiPassBack() const { return m_ignorarAntiPassBack; }
    void IgnorarAntiPassBack(bool valor) { m_ignorarAntiPassBack = valor; }
    bool IgnorarEntradas() const { return m_ignorarEntradas; }
    void IgnorarEntradas(bool valor) { m_ignorarEntradas = valor; }
    // The number of the card he carries; empty: none.
    const QString &Cartao() const { return m_cartao; }
    void Cartao(const QString &valor) { m_cartao = valor; }

    // The stored visits, each under its CodigoVisita's key.
    ColecaoVisitas &Visitas() { return *m_visitas; }
    const ColecaoVisitas &Visitas() const { return *m_visitas; }
    void Visitas(std::shared_ptr<ColecaoVisitas> valor);
    CFotosPessoa &Fotos() { return *m_fotos; }
    const CFotosPessoa &Fotos() const { return *m_fotos; }
    // The visit changes made since the last save or cancel, in the order
    // made; null empties them.
    ColecaoVisitas &VisitasAlterar() { return *m_visitasAlterar; }
    const ColecaoVisitas &VisitasAlterar() const { return *m_visitasAlterar; }
    void VisitasAlterar(std::shared_ptr<ColecaoVisitas> valor);

private:
    qint32 m_codigoDaPessoa = -1;
    QString m_nome;
    QString m_documento;
    QString m_empresa;
    QString m_idExportacao;
    QString m_fone;
    QString m_senhaAcesso;
    QString m_observacao;
    qint32 m_codigoZonaTempo = -1;
    qint32 m_codigoPerfil = -1;
    bool m_bloqueado = false;
    bool m_ignorarRota = false;
    bool m_ignorarAntiPassBack = false;
    bool m_ignorarEntradas = false;
    QString m_cartao;
    std::shared_ptr<ColecaoVisitas> m_visitas;
    std::unique_ptr<CFotosPessoa> m_fotos;
    std::shared_ptr<ColecaoVisitas> m_visitasAlterar;
};

using VisitantePtr = std::shared_ptr<CVisitantes>;
