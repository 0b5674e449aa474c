#pragma once

#include "decisao/CPessoa.h"

#include "terminal/IPessoaOnline.h"

// The identification every terminal object uses, and the maker of the
// person object of each online card read: both bound to the program's
// connection, clock, function keys and security policy.
class IdentificacaoOnline final : public IIdentificacaoPessoa, public IFabricaPessoaOnline
{
public:
    IdentificacaoOnline(platform::database::Conexao &conexao, IRelogioZarvo &relogio,
        const std::array<modGlobal::DadosFuncao, modGlobal::kFuncoes> &funcoes,
        CSecurityPolicy &politica)
        : m_consulta(conexao)
        , m_relogio(relogio)
        , m_funcoes(funcoes)
        , m_politica(politica)
    { }

    // Where the decision's debug lines go from now on (the console's trace).
    void DefinirGravarDebug(std::function<void(const QString &)> gravar)
    {
        m_gravarDebug = std::move(gravar);
    }

    // The pending turns a locked start left to the engine: the decisions do
    // not count them.
    void DefinirGiroAnterior(ConsultaPessoa::GiroAnterior giroAnterior)
    {
        m_consulta.DefinirGiroAnterior(std::move(giroAnterior));
    }

    // This station's passages that wait in its journals: the decisions
    // read them as stored records (the engine installs them).
    void DefinirPassagensGuardadas(ConsultaPessoa::PassagensGuardadas passagens)
    {
        m_consulta.DefinirPassagensGuardadas(std::move(passagens));
    }

    std::shared_ptr<IPessoaOnline> Nova() override;
    platform::database::ResultadoBanco<qint32> EntradasGuardadas(
        qint32 codPessoa, qint32 local, const QDateTime &inicio, const QDateTime &fim) override
    {
        return m_consulta.ContarGuardadas(codPessoa, { local }, { { inicio, fim } }, std::nullopt);
    }
    // The person found for the card at the terminal's event, even when the
    // event's reader is not in use; nothing when the card is nobody's or the
    // person could not be read (UltimoErro then says why).
    std::shared_ptr<IPessoaAcesso> Identificar(const NumeroDecimal &cartao, CZarvo &zarvo) override;
    const platform::database::ErroBanco &UltimoErro() const { return m_ultimoErro; }

private:
    ContextoPessoa contexto();

    ConsultaPessoa m_consulta;
    IRelogioZarvo &m_relogio;
    const std::array<modGlobal::DadosFuncao, modGlobal::kFuncoes> &m_funcoes;
    CSecurityPolicy &m_politica;
    std::function<void(const QString &)> m_gravarDebug;
    platform::database::ErroBanco m_ultimoErro;
};
