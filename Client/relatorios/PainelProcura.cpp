/*
 * Searches one table for a typed text and collects up to ten of the rows found. EscolherTipo sets
 * which of the profile's kinds is read, Procurar fills the found rows, and Selecionar copies one
 * of them to the selected rows, which Chaves and ListaChaves turn into keys. Procurar and
 * Selecionar answer an Aviso, which Mensagem and Icone turn into what the window shows. Row and
 * kind indexes are checked against their lists, so one out of range changes nothing.
 */
#include "PainelProcura.h"

#include "CSRFormaSelecao.h"
#include "Dialeto.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QStringList>

using platform::database::Dialeto;
using platform::database::ErroBanco;

PainelProcura::PainelProcura(PerfilPainelProcura perfil, platform::database::Conexao *conexao)
    : m_perfil(std::move(perfil))
    , m_conexao(conexao)
{ }

void PainelProcura::Iniciar()
{
    m_tipo = 0;
    m_todos = false;
    m_encontrados.clear();
    m_selecionados.clear();
    m_erro = {};
}

void PainelProcura::EscolherTipo(int tipo)
{
    if (tipo == m_tipo || tipo < 0 || tipo >= m_perfil.tipos.size())
        return;
    // A key has meaning within its own table: a 12 picked as an employee would name another record
    // as a department, so no row outlives its kind.
    m_selecionados.clear();
    m_encontrados.clear();
    m_tipo = tipo;
}

PainelProcura::Aviso PainelProcura::Procurar(const QString &texto)
{
    m_erro = {};
    const QString procura = texto.trimmed();
    if (procura.isEmpty())
        return Aviso::TextoCurto;
    // value() gives a default Tipo for an index outside the list, and its empty tabela ends the
    // search just below.
    const auto &tipo = m_perfil.tipos.value(m_tipo);
    if (!tipo.procura())
        return Aviso::Nenhum;
    if (!m_conexao || !m_conexao->aberta()) {
        m_erro = ErroBanco::outro(QStringLiteral("no open database connection"),
            platform::database::TipoErro::ConexaoPerdida);
        return Aviso::Falhou;
    }
    // Records of the same name come in key order, the same at every search.
    const QString sql
        = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2%4 ORDER BY %2, %1")
              .arg(tipo.chave, tipo.coluna, tipo.tabela, CSRFormaSelecao::OperadorContem());
    auto linhas = m_conexao->consultar(
        Dialeto::comLimite(sql, MaximoEncontrados + 1), { CSRFormaSelecao::PadraoContem(procura) });
    if (!linhas.ok()) {
        m_erro = linhas.erro();
        return Aviso::Falhou;
    }
    if (linhas.vazio())
        return Aviso::NadaEncontrado;
    m_encontrados.clear();
    for (linhas.primeiro(); !linhas.eof() && m_encontrados.size() < MaximoEncontrados;
         linhas.proximo()) {
        m_encontrados.append(
            { linhas.valor(1).toString(), static_cast<qint32>(linhas.valor(0).toLongLong()) });
    }
    // The extra row is counted but not shown: 500 matches answer Nenhum, 501 answer Muitos with
    // 500 in the grid.
    return linhas.contagem() > MaximoEncontrados ? Aviso::Muitos : Aviso::Nenhum;
}

PainelProcura::Aviso PainelProcura::Selecionar(int linha)
{
    if (linha < 0 || linha >= m_encontrados.size())
        return Aviso::Nenhum;
    // Tested before the duplicate check, so with ten rows selected a repeated pick answers Maximo
    // and not JaSelecionado.
    if (m_selecionados.size() >= MaximoSelecionados)
        return Aviso::Maximo;
    const Linha &escolhida = m_encontrados.at(linha);
    // Keys alone are compared, since two records may share a name.
    for (const Linha &l : std::as_const(m_selecionados)) {
        if (l.chave == escolhida.chave)
            return Aviso::JaSelecionado;
    }
    m_selecionados.append(escolhida);
    return Aviso::Nenhum;
}

void PainelProcura::Remover(int linha)
{
    if (linha >= 0 && linha < m_selecionados.size())
        m_selecionados.removeAt(linha);
}

QList<qint32> PainelProcura::Chaves() const
{
    QList<qint32> chaves;
    for (const Linha &l : m_selecionados)
        chaves.append(l.chave);
    return chaves;
}

QString PainelProcura::ListaChaves() const
{
    // With nothing selected the result is "()", so a caller that needs rows in its IN list must
    // test Selecionados first.
    QStringList partes;
    for (const Linha &l : m_selecionados)
        partes.append(QString::number(l.chave));
    return u'(' + partes.join(u',') + u')';
}

QString PainelProcura::Mensagem(Aviso aviso) const
{
    const auto numero = [](qint32 id, int n) {
        return modInternacional::CarregarTextoParametros(
            id, { QStringLiteral("|1"), QString::number(n) });
    };
    switch (aviso) {
    case Aviso::TextoCurto:
        return numero(m_perfil.msgCurta, 1);
    case Aviso::NadaEncontrado:
        return modInternacional::CarregarTexto(m_perfil.msgNenhum);
    case Aviso::Muitos:
        return numero(m_perfil.msgMuitos, MaximoEncontrados);
    case Aviso::JaSelecionado:
        return modInternacional::CarregarTexto(m_perfil.msgJaSelecionado);
    case Aviso::Maximo:
        return numero(m_perfil.msgMaximo, MaximoSelecionados);
    // A failure has no text here; its reason is in Erro().
    case Aviso::Nenhum:
    case Aviso::Falhou:
        break;
    }
    return {};
}

qint32 PainelProcura::Icone(Aviso aviso)
{
    switch (aviso) {
    case Aviso::TextoCurto:
        return modGlobal::vbExclamation;
    case Aviso::Falhou:
        return modGlobal::vbCritical;
    default:
        return modGlobal::vbInformation;
    }
}
