/*
 * Holds what the record picker's caller sets and what the operator chose, and passes searches to
 * the selection modes. Create comes first, because a mode takes the connection and database kind
 * that stand when it is added. Show hands this object to the window, which calls back into
 * Procurar for each search and, on an accepted OK, into ProcessarForm. The latter copies the
 * choice here, where the caller reads it after the dialog.
 */
#include "CFormSelecaoRegistros.h"

#include "FormularioSelecaoRegistro.h"

CFormSelecaoRegistros::CFormSelecaoRegistros(std::unique_ptr<IJanelaSelecaoRegistro> janela)
    : m_captions { QString(), QStringLiteral("Seleção de registros"),
        QStringLiteral("Selecionar por:"), QStringLiteral("Procurar por:"),
        QStringLiteral("Procurar"), QStringLiteral("Selecionar todos"),
        QStringLiteral("Registros encontrados"), QStringLiteral("Registros selecionados"),
        QStringLiteral("Duplo clique no registro para selecioná-lo"),
        QStringLiteral("Duplo clique no registro para removê-lo da seleção"),
        QStringLiteral("Período"), QStringLiteral("De:"), QStringLiteral("Até"),
        QStringLiteral("&OK"), QStringLiteral("&Cancelar") }
    , m_mensagens { QString(), QStringLiteral("Nenhum registro encontrado!"),
        QStringLiteral("Foram encontrados muitos registros. Refine a sua pesquisa."),
        QStringLiteral("Não é permitido selecionar mais registros!"),
        QStringLiteral("Nenhum registro foi selecionado!"),
        QStringLiteral("O período informado é inválido!") }
    , m_janela(std::move(janela))
{ }

CFormSelecaoRegistros::~CFormSelecaoRegistros() = default;

void CFormSelecaoRegistros::Create(platform::database::Conexao &conexao, qint32 sgbd)
{
    // Only modes added from now on see this connection; those already in the list keep the one
    // they were built with.
    m_conexao = &conexao;
    m_sgbd = sgbd;
}

void CFormSelecaoRegistros::Show(qint32 modal)
{
    if (m_janela)
        m_janela->Mostrar(*this, modal != 0);
}

bool CFormSelecaoRegistros::AdicionarFormaSelecao(const QString &nome, const QString &nomeTabela,
    const QString &campoChave, const QString &campoProcura)
{
    // Procurar finds a mode by name and stops at the first match, so a second mode of the same
    // name could never be reached.
    if (NomesFormas().contains(nome))
        return false;
    m_formas.push_back(std::make_unique<CSRFormaSelecao>(
        nome, nomeTabela, campoChave, campoProcura, m_conexao, m_sgbd));
    return true;
}

QStringList CFormSelecaoRegistros::NomesFormas() const
{
    QStringList nomes;
    for (const auto &f : m_formas)
        nomes << f->Nome();
    return nomes;
}

CSRFormaSelecao::ResultadoProcura CFormSelecaoRegistros::Procurar(
    const QString &selecao, const QString &procurarPor)
{
    for (const auto &f : m_formas) {
        if (f->Nome() != selecao)
            continue;
        auto r = f->Procurar(procurarPor);
        // Copied whatever the answer: the mode empties its rows before searching, so a failed
        // search leaves no rows of an earlier one here.
        m_encontrados = f->Resultado();
        return r;
    }
    m_encontrados = {};
    return { CSRFormaSelecao::Resposta::NadaEncontrado, {} };
}

void CFormSelecaoRegistros::ProcessarForm(const FormularioSelecaoRegistro &formulario)
{
    // "Select all" decides the type even when the list holds records: with the box on and three
    // records listed, the type is 2 and their three keys are still copied below.
    m_tipoResultado = formulario.SelecionarTodos() ? ResultadoTodos : ResultadoLista;
    m_resultadoPor = formulario.NomeModo();
    m_periodoInicio = formulario.PeriodoInicio();
    m_periodoFim = formulario.PeriodoFim();
    m_resultado.clear();
    m_resultadoTexto.clear();
    for (const auto &item : formulario.Selecionados()) {
        m_resultado << item.chave;
        m_resultadoTexto << item.texto;
    }
    // Raised last so that the handler reads complete results; calling an empty std::function would
    // throw.
    if (SelecaoFinalizada)
        SelecaoFinalizada();
}
