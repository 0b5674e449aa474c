#include "comum/TabelasGravadas.h"

#include <Catalogo.h>
#include <Conexao.h>

#include <QStringList>

namespace TabelasGravadas {

namespace {

struct Tabela
{
    const char *nome;
    bool criadaPeloAtualizador;
};

// The passages' records and their releases' identities first: a release
// with no row to come is a passage lost.
constexpr Tabela Gravadas[] = {
    { "Bilhetes", false },
    { "LiberacoesGravadas", true },
    { "BilhetesTemp", false },
    { "Eventos", false },
    { "BilhetesOffline", false },
    { "BilhetesInvalidos", false },
    { "InformacaoZarvoOnline", false },
};

} // namespace

Verificacao Verificar(platform::database::Conexao &conexao)
{
    Verificacao v;
    const QStringList existentes = platform::database::tabelasDoBanco(conexao, &v.erro);
    if (!v.erro.ok())
        return v;
    for (const Tabela &t : Gravadas) {
        const QString nome = QString::fromLatin1(t.nome);
        // Neither engine minds the case of a name.
        if (!existentes.contains(nome, Qt::CaseInsensitive)) {
            v.falta = Falta { nome, t.criadaPeloAtualizador };
            break;
        }
    }
    return v;
}

} // namespace TabelasGravadas
