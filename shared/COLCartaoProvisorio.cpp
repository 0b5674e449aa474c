/*
 * Keeps one person's cards in memory as pairs of key and shared pointer, and turns their edit
 * states into database writes. Create comes before Carregar, and rules before the cards they are
 * meant for, because vincular hands binding, clock and rules to a card at the moment it is loaded
 * or added. Carregar fills the vector, the Marcar methods change only Estado, and Salvar picks the
 * write from it. Salvar also leaves a snapshot, which DesfazerSalvar puts back once and Carregar
 * discards.
 */
#include "COLCartaoProvisorio.h"

#include "ChaveCartao.h"

#include <Conexao.h>

#include <algorithm>

using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::ResultadoBanco;

// Table and clause form one rule and are passed together by CreateCadastroFuncionarios; a change
// of table has to keep the two columns the clause names.
const QString COLCartaoProvisorio::TabelaRegraCartaoComTitular = QStringLiteral("Cartoes");
// The older engines compared the bar code with the number as numbers.
const QString COLCartaoProvisorio::ClausulaRegraCartaoComTitular = QStringLiteral("WHERE ")
    + ChaveCartao::Igual(QStringLiteral("CodigoDeBarras"), QStringLiteral("?NumeroCartao"))
    + QStringLiteral(" AND COD_PESSOA IS NOT NULL");

COLCartaoProvisorio::Cartao COLCartaoProvisorio::Item(const QString &chave) const
{
    // Cards added without a key are stored under an empty one, so an empty search must not match
    // the first of them.
    if (chave.isEmpty())
        return nullptr;
    for (const auto &i : m_itens)
        if (i.chave == chave)
            return i.cartao;
    return nullptr;
}

COLCartaoProvisorio::Cartao COLCartaoProvisorio::Item(qint32 posicao) const
{
    if (posicao < 1 || posicao > Count())
        return nullptr;
    // Positions count from 1 and the vector from 0: position 1 reads index 0, and position Count()
    // the last card.
    return m_itens[size_t(posicao - 1)].cartao;
}

std::vector<COLCartaoProvisorio::Cartao> COLCartaoProvisorio::Cartoes() const
{
    std::vector<Cartao> cartoes;
    cartoes.reserve(m_itens.size());
    for (const auto &i : m_itens)
        cartoes.push_back(i.cartao);
    // The vector is a copy but its pointers are shared, so editing a card through it edits the
    // card in the collection.
    return cartoes;
}

void COLCartaoProvisorio::Create(const QString &prmBdNomeTabela, const QString &prmBdCampoCodigo,
    const QString &prmBdCampoNumeroCartao, const QString &prmBdCampoPessoa,
    const QString &prmBdCampoInicio, const QString &prmBdCampoFim,
    platform::database::Conexao &prmConexao, qint32 prmSGBD)
{
    // The connection is kept as a pointer, so it has to outlive its use here. Cards already in the
    // collection are not bound again.
    m_vinculo = { prmBdNomeTabela, prmBdCampoCodigo, prmBdCampoNumeroCartao, prmBdCampoPessoa,
        prmBdCampoInicio, prmBdCampoFim, &prmConexao, prmSGBD };
}

void COLCartaoProvisorio::CreateCadastroFuncionarios(platform::database::Conexao &conexao)
{
    Create(CCartaoProvisorio::TabelaCadastro, CCartaoProvisorio::CampoCodigoCadastro,
        CCartaoProvisorio::CampoNumeroCartaoCadastro, CCartaoProvisorio::CampoPessoaCadastro,
        CCartaoProvisorio::CampoInicioCadastro, CCartaoProvisorio::CampoFimCadastro, conexao,
        CCartaoProvisorio::SGBDServidor);
    // The rule is appended to m_regras, not replaced, so each further call on the same object adds
    // it once more.
    AdicionarMetodoValidacao(TabelaRegraCartaoComTitular, ClausulaRegraCartaoComTitular);
}

void COLCartaoProvisorio::vincular(CCartaoProvisorio &cartao) const
{
    // Without a connection the card's operations fail and say so.
    cartao.Create(m_vinculo);
    cartao.DefinirRelogio(m_relogio);
    for (const CCP_MValidacao &regra : m_regras)
        cartao.AdicionarMetodoValidacao(regra.NomeTabela, regra.ClausulaValidacao);
}

std::vector<COLCartaoProvisorio::Entrada>::iterator COLCartaoProvisorio::procurar(
    const QString &chave)
{
    // Keyless cards never count as duplicates of each other, and RemoverItem with an empty key
    // removes nothing.
    if (chave.isEmpty())
        return m_itens.end();
    return std::find_if(
        m_itens.begin(), m_itens.end(), [&](const Entrada &i) { return i.chave == chave; });
}

ErroBanco COLCartaoProvisorio::Carregar(qint32 prmPessoa)
{
    // Cards and snapshot go before the first check that can fail, so no failure leaves another
    // person's cards behind or lets DesfazerSalvar restore them.
    Limpar();
    m_antesDeSalvar.clear();
    m_copias.clear();
    if (m_vinculo.conexao == nullptr)
        return ErroBanco::outro(QStringLiteral("the provisional cards are not bound"));
    Registros r = m_vinculo.conexao->consultar(QStringLiteral("SELECT ") + m_vinculo.campoCodigo
            + QStringLiteral(" FROM ") + m_vinculo.tabela + QStringLiteral(" WHERE ")
            + m_vinculo.campoPessoa + QStringLiteral(" = ? ORDER BY ") + m_vinculo.campoInicio
            + QStringLiteral(" DESC"),
        { prmPessoa });
    if (!r.ok())
        return r.erro();
    // Cards gather in a local vector and reach m_itens only after the last row, so an error
    // halfway leaves the collection empty instead of partly filled.
    std::vector<Entrada> itens;
    for (r.primeiro(); !r.eof(); r.proximo()) {
        // The query supplies only codes and their order; each card then reads its own data by
        // code, which makes one further load per row.
        const auto codigo = qint32(r.inteiro(m_vinculo.campoCodigo));
        auto cartao = std::make_shared<CCartaoProvisorio>();
        vincular(*cartao);
        if (!cartao->Carregar(codigo)) {
            // A row another station deleted meanwhile is skipped.
            if (!cartao->UltimoErro().ok())
                return cartao->UltimoErro();
            continue;
        }
        itens.push_back({ QString::number(codigo), std::move(cartao) });
    }
    m_itens = std::move(itens);
    return {};
}

ErroBanco COLCartaoProvisorio::Salvar(qint32 prmPessoa)
{
    for (const Entrada &i : m_itens) {
        CCartaoProvisorio &c = *i.cartao;
        // The person is set on every card before its state is looked at, so a new card is inserted
        // for prmPessoa whatever it held before.
        c.Pessoa = prmPessoa;
        bool ok = true;
        switch (c.Estado) {
        case CCartaoProvisorio::EstadoNovo:
            ok = c.Incluir();
            break;
        case CCartaoProvisorio::EstadoAlterado:
            ok = c.Alterar();
            break;
        case CCartaoProvisorio::EstadoExcluir:
            ok = c.Excluir(-1);
            break;
        default:
            break;
        }
        // A card can refuse a write without recording an error. Returning its UltimoErro would
        // then read as success, so a general failure takes its place.
        if (!ok)
            return c.UltimoErro().ok()
                ? ErroBanco::outro(QStringLiteral("a provisional card was not written"))
                : c.UltimoErro();
    }
    // Everything was written: the collection now shows what is stored.
    m_antesDeSalvar = m_itens;
    // The copies are taken before the states are reset below, so restoring them also brings back
    // the pending states. m_antesDeSalvar alone would not do, since it shares the same card
    // objects.
    m_copias.clear();
    for (const Entrada &i : m_itens)
        m_copias.push_back(*i.cartao);
    std::vector<Entrada> gravados;
    for (const Entrada &i : m_itens) {
        const CCartaoProvisorio &c = *i.cartao;
        if (c.Estado == CCartaoProvisorio::EstadoExcluir)
            continue;
        // A new card moves from its temporary key to its code: one added as "a" and given code 57
        // is found under "57" afterwards. Other cards keep their key.
        const bool novo = c.Estado == CCartaoProvisorio::EstadoNovo;
        gravados.push_back({ novo ? QString::number(c.codigo()) : i.chave, i.cartao });
    }
    // States are reset only after the loop above has read them to tell new and deleted cards
    // apart. Deleted cards are not in gravados and keep their state.
    for (const Entrada &i : gravados)
        i.cartao->Estado = CCartaoProvisorio::EstadoCarregado;
    m_itens = std::move(gravados);
    return {};
}

void COLCartaoProvisorio::DesfazerSalvar()
{
    if (m_antesDeSalvar.empty())
        return;
    // Both vectors were filled in the same order, so index i names one card in each. Assigning
    // through the pointer lets callers who hold that card see the restored contents too.
    for (size_t i = 0; i < m_antesDeSalvar.size(); ++i)
        *m_antesDeSalvar[i].cartao = m_copias[i];
    m_itens = std::move(m_antesDeSalvar);
    // Clearing makes a second call return at the check above instead of undoing twice.
    m_antesDeSalvar.clear();
    m_copias.clear();
}

bool COLCartaoProvisorio::AdicionarItem(const Cartao &prmCCartaoProvisorio, const QString &prmKey)
{
    if (!prmCCartaoProvisorio)
        return false;
    // The given key wins over the code: key "x" with code 12 gives "x", no key gives "12", and no
    // key with code 0 leaves the card keyless.
    const QString chave = !prmKey.isEmpty()  ? prmKey
        : prmCCartaoProvisorio->codigo() > 0 ? QString::number(prmCCartaoProvisorio->codigo())
                                             : QString();
    if (procurar(chave) != m_itens.end())
        return false;
    vincular(*prmCCartaoProvisorio);
    m_itens.push_back({ chave, prmCCartaoProvisorio });
    return true;
}

void COLCartaoProvisorio::RemoverItem(const QString &prmKey)
{
    const auto i = procurar(prmKey);
    if (i != m_itens.end())
        m_itens.erase(i);
}

void COLCartaoProvisorio::MarcarAlteracao(qint32 prmCodigo)
{
    // The code is turned into text to search by key; passed as a number it would pick the overload
    // that takes a position.
    if (const Cartao c = Item(QString::number(prmCodigo)))
        c->Estado = CCartaoProvisorio::EstadoAlterado;
}

void COLCartaoProvisorio::MarcarExclusao(qint32 prmCodigo)
{
    if (const Cartao c = Item(QString::number(prmCodigo)))
        c->Estado = CCartaoProvisorio::EstadoExcluir;
}

void COLCartaoProvisorio::AdicionarMetodoValidacao(
    const QString &prmNomeTabela, const QString &prmCondicao)
{
    m_regras.push_back({ prmNomeTabela, prmCondicao });
}

ResultadoBanco<bool> COLCartaoProvisorio::Validar(Cartao &prmCartaoProvisorio)
{
    for (const Entrada &i : m_itens) {
        if (i.cartao->ValidarCartaoProvisorio())
            continue;
        // The card is handed out before the error check, so the caller can name it both when it
        // fails a rule and when the check could not run.
        prmCartaoProvisorio = i.cartao;
        if (!i.cartao->UltimoErro().ok())
            return i.cartao->UltimoErro();
        return false;
    }
    return true;
}
