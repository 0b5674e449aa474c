/*
 * Sets up the bar for a register whose rows are named by a description, and guards that
 * description on saving. An empty one cancels the save beforehand; a repeated one is recognised
 * afterwards from the database's uniqueness error. The texts come from the Textos given by the
 * derived register.
 */
#include "CadastroPorDescricao.h"

#include "ApoioCadastro.h"
#include "IContextoCadastro.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

namespace {

const QString Descricao = QStringLiteral("Descricao");

} // namespace

CadastroPorDescricao::CadastroPorDescricao(
    IContextoCadastro &contexto, CVelBarCadastro &bar, const Textos &textos)
    : m_contexto(contexto)
    , m_bar(bar)
    , m_textos(textos)
{ }

platform::database::ErroBanco CadastroPorDescricao::Abrir()
{
    m_bar.DefinirNivelOperador(m_contexto.Sessao().NivelDeAcesso);
    m_bar.strMessageBoxTitle = modInternacional::CarregarTexto(m_textos.titulo);
    m_bar.AdicionaProcura(Descricao, modInternacional::CarregarTexto(m_textos.procura));
    return m_bar.Tabela();
}

void CadastroPorDescricao::Mensagem(qint32 texto, qint32 icone) const
{
    MensagemCadastro(texto, icone, m_textos.titulo);
}

void CadastroPorDescricao::BeforeUpdate(bool &cancelar)
{
    QString descricao = m_bar.Campo(Descricao).toString();
    // The trimming serves this check alone: the bar's field keeps the blanks as typed.
    if (m_textos.brancosRecusados)
        descricao = descricao.trimmed();
    if (descricao.isEmpty()) {
        Mensagem(m_textos.semDescricao, m_textos.iconeSemDescricao);
        cancelar = true;
    }
}

void CadastroPorDescricao::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // Any other failure leaves tratado untouched, so it is not reported as handled here.
    if (erro.erro.tipo != platform::database::TipoErro::Unicidade)
        return;
    Mensagem(m_textos.descricaoRepetida, modGlobal::vbCritical);
    tratado = true;
}
