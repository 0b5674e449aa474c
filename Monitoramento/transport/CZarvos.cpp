/*
 * Keeps the command objects in a vector of key and object pairs, searched from the front by the
 * key's text. Add, AddZarvo and setItem all insert through adicionar, which refuses a null object
 * and a repeated key. The key is fixed on insertion, while the object's Numero can change later,
 * so Remove looks at both.
 */
#include "transport/CZarvos.h"

#include "transport/ErroZarvo.h"

#include <algorithm>

namespace {

const QString OrigemZarvos = QStringLiteral("CZarvos");

} // namespace

std::vector<CZarvos::Entrada>::const_iterator CZarvos::achar(const QString &chave) const
{
    return std::find_if(
        m_entradas.begin(), m_entradas.end(), [&](const Entrada &e) { return e.first == chave; });
}

void CZarvos::adicionar(const QString &chave, std::shared_ptr<CZarvoGerenciador> zarvo)
{
    // Tested before the key, since AddZarvo passes an empty key along with a null object.
    if (!zarvo)
        throw ErroZarvo(
            ErroZarvo::ObjetoInexistente, OrigemZarvos, QStringLiteral("no command object to add"));
    if (achar(chave) != m_entradas.end())
        throw ErroZarvo(ErroZarvo::ChaveDuplicada, OrigemZarvos,
            QStringLiteral("terminal %1 is already in the register").arg(chave));
    m_entradas.emplace_back(chave, std::move(zarvo));
}

std::shared_ptr<CZarvoGerenciador> CZarvos::Add(qint32 numero)
{
    auto zarvo = std::make_shared<CZarvoGerenciador>(m_contexto);
    zarvo->Numero = numero;
    adicionar(QString::number(numero), zarvo);
    return zarvo;
}

void CZarvos::AddZarvo(std::shared_ptr<CZarvoGerenciador> zarvo)
{
    // Taken before the move below, which leaves this pointer empty.
    const QString chave = zarvo ? QString::number(zarvo->Numero) : QString();
    adicionar(chave, std::move(zarvo));
}

std::shared_ptr<CZarvoGerenciador> CZarvos::Item(const QString &chave) const
{
    const auto it = achar(chave);
    if (it == m_entradas.end())
        throw ErroZarvo(ErroZarvo::ArgumentoInvalido, OrigemZarvos,
            QStringLiteral("terminal %1 is not in the register").arg(chave));
    return it->second;
}

void CZarvos::setItem(qint32 chave, std::shared_ptr<CZarvoGerenciador> zarvo)
{
    Remove(chave);
    // The new object goes to the end: replacing 7 in 3, 7, 9 gives 3, 9, 7.
    adicionar(QString::number(chave), std::move(zarvo));
}

void CZarvos::Remove(qint32 chave)
{
    const bool temNumero = std::any_of(m_entradas.begin(), m_entradas.end(),
        [&](const Entrada &e) { return e.second->Numero == chave; });
    if (!temNumero)
        return;
    // If the object stored under "7" now has Numero 9, Remove(9) gets this far, finds no key "9"
    // and raises.
    const auto it = achar(QString::number(chave));
    if (it == m_entradas.end())
        throw ErroZarvo(ErroZarvo::ArgumentoInvalido, OrigemZarvos,
            QStringLiteral("terminal %1 is not in the register").arg(chave));
    m_entradas.erase(it);
}

bool CZarvos::Exists(qint32 numero) const
{
    return achar(QString::number(numero)) != m_entradas.end();
}

qint32 CZarvos::GetNextFreeZarvo() const
{
    for (qint32 numero = 1; numero <= 253; ++numero)
        if (!Exists(numero))
            return numero;
    return -1;
}
