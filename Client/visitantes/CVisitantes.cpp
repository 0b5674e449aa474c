/*
 * Keeps visits in an ordered list found by key, and the visitor's two such lists, which are never
 * null. Adding, removing, replacing and reading by key share one linear search, whose -1 decides
 * the refusal.
 */
#include "CVisitantes.h"

bool ColecaoVisitas::Adicionar(VisitaPtr visita, const QString &chave)
{
    // Null is refused here and in Substituir, so no entry ever holds a null visit.
    if (!visita || indice(chave) >= 0)
        return false;
    m_itens.append({ chave, std::move(visita) });
    return true;
}

bool ColecaoVisitas::Remover(const QString &chave)
{
    const qsizetype i = indice(chave);
    if (i < 0)
        return false;
    m_itens.removeAt(i);
    return true;
}

bool ColecaoVisitas::Substituir(const QString &chave, VisitaPtr visita)
{
    const qsizetype i = indice(chave);
    if (i < 0 || !visita)
        return false;
    // Key and position stay, so a visit changed twice keeps its first place in the order.
    m_itens[i].visita = std::move(visita);
    return true;
}

VisitaPtr ColecaoVisitas::Item(const QString &chave) const
{
    const qsizetype i = indice(chave);
    return i < 0 ? nullptr : m_itens.at(i).visita;
}

QList<VisitaPtr> ColecaoVisitas::Itens() const
{
    // The list is a copy but the visits are shared: a later removal leaves it alone, an edited
    // visit shows in it.
    QList<VisitaPtr> itens;
    itens.reserve(m_itens.size());
    for (const Entrada &e : m_itens)
        itens << e.visita;
    return itens;
}

QStringList ColecaoVisitas::Chaves() const
{
    QStringList chaves;
    chaves.reserve(m_itens.size());
    for (const Entrada &e : m_itens)
        chaves << e.chave;
    return chaves;
}

qsizetype ColecaoVisitas::indice(const QString &chave) const
{
    for (qsizetype i = 0; i < m_itens.size(); ++i) {
        if (m_itens.at(i).chave == chave)
            return i;
    }
    return -1;
}

CVisitantes::CVisitantes()
    : m_visitas(std::make_shared<ColecaoVisitas>())
    , m_fotos(std::make_unique<CFotosPessoa>())
    , m_visitasAlterar(std::make_shared<ColecaoVisitas>())
{ }

void CVisitantes::Visitas(std::shared_ptr<ColecaoVisitas> valor)
{
    m_visitas = valor ? std::move(valor) : std::make_shared<ColecaoVisitas>();
}

void CVisitantes::VisitasAlterar(std::shared_ptr<ColecaoVisitas> valor)
{
    // The accessor dereferences unchecked, so null becomes a new empty list.
    m_visitasAlterar = valor ? std::move(valor) : std::make_shared<ColecaoVisitas>();
}
