/*
 * Holds the visitor being worked on and runs the register's searches, deletion, card give-back and
 * photo changes. Procurar puts an exact match into the current visitor and a partial one into
 * m_itensEncontrados. A full exact load also keeps what was read, in m_lido and m_visitasLidas,
 * and Excluir compares this with the database inside its transaction so as not to delete what
 * another station has changed. Methods answer with a plain result and leave the details in m_erro,
 * which RetornarUltimoErro hands out.
 */
#include "CCadastroVisitantes.h"

#include "CVelBarCadastro.h"
#include "modInternacional.h"

#include <Conexao.h>
#include <Dialeto.h>
#include <FilaTemplates.h>
#include <ICaixaMensagem.h>
#include <Registros.h>
#include <Transacao.h>

#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::Transacao;

namespace {

constexpr qint32 kMensagemMuitosRegistros = 5206;

// A searchable field: its column, the width the text is cut to, and the
// column a search by it sorts on.
struct CampoProcuraVisitante
{
    const char *coluna;
    int largura;
    const char *ordem;
};
// Indexed by the campo and ordem numbers, so entries must keep the order of the Campo constants.
// The card entry sorts on a column of VI, which lets any search be ordered by it: CA is joined
// only when the search itself is by card.
constexpr CampoProcuraVisitante kCamposProcura[] = {
    { "VI.Nome", 50, "VI.Nome" },
    { "CA.NUM_CARTAO", 16, "VI.COD_PESSOA" },
    { "VI.Empresa", 100, "VI.Empresa" },
    { "VI.Documento", 25, "VI.Documento" },
    { "VI.IDExportacao", 15, "VI.IDExportacao" },
    { "VI.COD_PESSOA", 10, "VI.COD_PESSOA" },
};

// The visitor's card comes with his row: one statement for a whole list. A
// brief load reads only the columns it shows.
constexpr auto kSelecaoVisitantes = "SELECT VI.*, ";
constexpr auto kSelecaoResumida
    = "SELECT VI.COD_PESSOA, VI.Nome, VI.Documento, VI.Empresa, VI.IDExportacao, ";
// MIN picks one card when a visitor has several and gives null when he has none, so the subquery
// never adds or drops a visitor.
constexpr auto kCartaoVisitante
    = "(SELECT MIN(C2.NUM_CARTAO) FROM Cartoes C2 WHERE C2.COD_PESSOA = VI.COD_PESSOA) AS "
      "CartaoVisitante FROM Visitantes VI";

// A statement with its values, listed in the order of its question marks.
struct ComandoVisitante
{
    QString sql;
    QVariantList valores;
};

// The statements in order; the first failure ends the run and is returned.
ErroBanco executarComandosVisitante(Conexao &conexao, const QList<ComandoVisitante> &comandos)
{
    for (const ComandoVisitante &c : comandos) {
        const auto r = conexao.executar(c.sql, c.valores);
        if (!r.ok())
            return r.erro;
    }
    return {};
}

// The statements of a search by a field, with the value bound to it.
ComandoVisitante comandoProcuraVisitante(
    const QString &texto, qint32 campo, qint32 ordem, bool exato, bool resumido)
{
    // Both indexes must already be within the table; Procurar checks them. Names spliced into the
    // statement come from the table, while the searched text travels as a bound value. A partial
    // search for "acme" by company ends in WHERE VI.Empresa LIKE ? with %acme% bound.
    const CampoProcuraVisitante &c = kCamposProcura[campo];
    QString sql = QLatin1String(resumido ? kSelecaoResumida : kSelecaoVisitantes)
        + QLatin1String(kCartaoVisitante);
    if (campo == CCadastroVisitantes::CampoCartao)
        sql += QLatin1String(" INNER JOIN Cartoes CA ON VI.COD_PESSOA = CA.COD_PESSOA");
    sql += QLatin1String(" WHERE ");
    QVariant valor;
    if (!exato) {
        // The code is a number: both engines compare its text.
        sql += campo == CCadastroVisitantes::CampoCodigo
            ? QStringLiteral("CAST(VI.COD_PESSOA AS VARCHAR(10))")
            : QLatin1String(c.coluna);
        sql += QLatin1String(" LIKE ?");
        valor = QString(QLatin1Char('%') + texto + QLatin1Char('%'));
    } else {
        sql += QLatin1String(c.coluna) + QLatin1String(" = ?");
        valor = texto;
        // An exact code is bound as a number to match its column. Procurar has already turned away
        // text that does not convert.
        if (campo == CCadastroVisitantes::CampoCodigo)
            valor = texto.toInt();
    }
    sql += QLatin1String(" ORDER BY ") + QLatin1String(kCamposProcura[ordem].ordem);
    return { sql, { valor } };
}

// A null column reads as an empty text, so callers cannot tell the two apart.
QString textoDoVisitante(const Registros &r, const char *campo)
{
    // One lookup of the field: this runs for each column of every row a
    // search lists.
    const QVariant v = r.valor(QLatin1String(campo));
    return v.isNull() ? QString() : v.toString();
}

// -1 stands for a null code, which keeps it distinct from a stored 0.
qint32 codigoDoVisitante(const Registros &r, const char *campo)
{
    return r.nulo(QLatin1String(campo)) ? -1 : static_cast<qint32>(r.inteiro(QLatin1String(campo)));
}

} // namespace

CCadastroVisitantes::CCadastroVisitantes(Conexao &conexao, ICaixaMensagem &caixa,
    PermissaoZona permissaoZona, CCartaoProvisorio::Relogio relogio)
    : m_conexao(conexao)
    , m_caixa(caixa)
    , m_permissaoZona(std::move(permissaoZona))
    , m_relogio(std::move(relogio))
{ }

CCadastroVisitantes::~CCadastroVisitantes() = default;

// Creates the visitor on first use, so callers can take the reference without testing for null.
// InserirNovoRegistro replaces the object, so a reference must not be kept across it.
CVisitantes &CCadastroVisitantes::Visitante()
{
    if (!m_visitante)
        m_visitante = std::make_shared<CVisitantes>();
    return *m_visitante;
}

Conexao &CCadastroVisitantes::conexao()
{
    return m_conexao;
}

// Passing a result without error clears the previous one, so a caller can hand over any result.
void CCadastroVisitantes::registrar(const ErroBanco &erro)
{
    if (erro.ok())
        limparErro();
    else
        m_erro = { NumeroErro(erro), erro.mensagem, erro };
}

// Stores what it is given, success included: the photo methods pass on the number and text of
// their result without looking at them first. No database error is attached.
void CCadastroVisitantes::registrar(qint32 numero, const QString &descricao)
{
    m_erro = { numero, descricao, {} };
}

void CCadastroVisitantes::mostrar(const QString &texto, qint32 botoes)
{
    m_caixa.Mostrar({ texto, botoes, modGlobal::TituloVersao(), QString(), -1 });
}

void CCadastroVisitantes::RetornarUltimoErro(qint32 &numero, QString &descricao) const
{
    numero = m_erro.numero;
    descricao = m_erro.descricao;
}

// The list's order is not that of the field numbers, so a combo must use the number paired with
// the word and not the position. Search by code is not offered here.
QList<QPair<QString, qint32>> CCadastroVisitantes::ItensComboProcura()
{
    // In the chosen language: the operator picks a word he reads.
    return {
        { modInternacional::CarregarTexto(12808), CampoNome },
        { modInternacional::CarregarTexto(12810), CampoEmpresa },
        { modInternacional::CarregarTexto(12809), CampoDocumento },
        { modInternacional::CarregarTexto(12812), CampoIDExportacao },
        { modInternacional::CarregarTexto(12811), CampoCartao },
    };
}

// A new object is made instead of emptying the old one, so anyone still sharing the previous
// visitor keeps him intact. What was read goes too, as it would otherwise be compared with a
// visitor it does not belong to.
void CCadastroVisitantes::InserirNovoRegistro()
{
    m_visitante = std::make_shared<CVisitantes>();
    m_senhaOriginal = false;
    m_lido.reset();
    m_visitasLidas.clear();
}

// ---- search ----

bool CCadastroVisitantes::Procurar(
    const QString &texto, qint32 campo, qint32 ordem, bool exato, bool resumido)
{
    // False means either that nothing was found or that the search failed; only a failure is
    // recorded with registrar. Clearing first keeps an older error from being taken for this
    // search's.
    limparErro();
    constexpr qint32 nCampos = static_cast<qint32>(std::size(kCamposProcura));
    // Both numbers index kCamposProcura from here on, so they are checked before anything else.
    if (campo < 0 || campo >= nCampos || ordem < 0 || ordem >= nCampos) {
        registrar(ErroNaoEspecificado, QStringLiteral("Campo de procura inválido."));
        return false;
    }
    // Spaces go before the cut, so they do not use up the width: a card keeps its first 16
    // characters that count. Blank text finds nothing and sends no query.
    const QString t = texto.trimmed().left(kCamposProcura[campo].largura);
    if (t.isEmpty())
        return false;
    // Letters fail here, and so does a number too big for 32 bits, such as 3000000000. A partial
    // search needs no such test because it compares the code as text.
    if (exato && campo == CampoCodigo) {
        bool numero = false;
        t.toInt(&numero);
        if (!numero)
            return false; // no visitor has such a code
    }
    const ComandoVisitante c = comandoProcuraVisitante(t, campo, ordem, exato, resumido);
    // One row more than a list shows, so that a list knows there are more.
    Registros r = conexao().consultar(
        platform::database::Dialeto::comLimite(c.sql, exato ? 1 : LimiteProcura + 1), c.valores);
    if (!r.ok()) {
        registrar(r.erro());
        return false;
    }
    if (r.vazio())
        return false;
    r.primeiro();
    if (exato) {
        CVisitantes &v = Visitante();
        // Dropped before loading, so a brief load or a failed one cannot leave the picture of an
        // earlier visitor behind. With m_lido empty, verificarExclusao compares nothing.
        m_lido.reset();
        if (resumido) {
            carregarVisitanteResumido(v, r);
        } else if (const ErroBanco e = carregarVisitante(v, r); !e.ok()) {
            registrar(e);
            return false;
        } else {
            // A second read, by the code just loaded, keeps the stored state apart from the
            // visitor object the operator goes on to change.
            auto lido = lerVisitante(v.CodigoDaPessoa());
            if (!lido.ok()) {
                registrar(lido.erro());
                return false;
            }
            m_lido = std::move(*lido);
        }
        return true;
    }
    // Built aside and handed over when complete: if one visitor fails to load, the earlier list
    // stays as it was.
    QList<VisitantePtr> itens;
    for (; !r.eof() && itens.size() < LimiteProcura; r.proximo()) {
        auto v = std::make_shared<CVisitantes>();
        if (resumido) {
            carregarVisitanteResumido(*v, r);
        } else if (const ErroBanco e = carregarVisitante(*v, r); !e.ok()) {
            registrar(e);
            return false;
        }
        itens << v;
    }
    m_itensEncontrados = std::move(itens);
    if (m_itensEncontrados.size() >= LimiteProcura)
        mostrar(modInternacional::CarregarTextoParametros(kMensagemMuitosRegistros,
                    { QStringLiteral("|1"), QString::number(LimiteProcura) }),
            modGlobal::vbInformation);
    return true;
}

// Reads only the columns that both selections carry, so it serves the brief load and the first
// part of the full one.
void CCadastroVisitantes::carregarVisitanteResumido(CVisitantes &v, const Registros &linha)
{
    v.CodigoDaPessoa(static_cast<qint32>(linha.inteiro(QStringLiteral("COD_PESSOA"))));
    v.Nome(textoDoVisitante(linha, "Nome"));
    v.Documento(textoDoVisitante(linha, "Documento"));
    v.Empresa(textoDoVisitante(linha, "Empresa"));
    v.IDExportacao(textoDoVisitante(linha, "IDExportacao"));
    v.Cartao(textoDoVisitante(linha, "CartaoVisitante"));
}

// Needs a row of the full selection. Photos and visits are read separately for this visitor, so a
// full list repeats those reads for each of its rows.
ErroBanco CCadastroVisitantes::carregarVisitante(CVisitantes &v, const Registros &linha)
{
    carregarVisitanteResumido(v, linha);
    v.Fone(textoDoVisitante(linha, "Fone"));
    v.Observacao(textoDoVisitante(linha, "Observacao"));
    v.SenhaAcesso(textoDoVisitante(linha, "SenhaAcesso"));
    m_senhaOriginal = true;
    // A visitor stored without a time zone or a profile still opens: the
    // save then asks for them.
    v.CodigoZonaTempo(codigoDoVisitante(linha, "COD_ZT"));
    v.CodigoPerfil(codigoDoVisitante(linha, "COD_PERFIL"));
    v.IgnorarRota(linha.booleano(QStringLiteral("IgnorarRota")));
    v.IgnorarEntradas(linha.booleano(QStringLiteral("IgnorarEntradas")));
    v.IgnorarAntiPassBack(linha.booleano(QStringLiteral("IgnorarAntiPassback")));
    v.Bloqueado(linha.booleano(QStringLiteral("Bloqueado")));
    // A photo error that did not come from the database is wrapped with its description, so the
    // caller has a single kind of error to handle.
    if (const ErroFotos e = v.Fotos().LerImagens(conexao(), v.CodigoDaPessoa()); !e.ok())
        return e.banco.ok() ? ErroBanco::outro(e.descricao) : e.banco;
    return carregarVisitas(v);
}

ErroBanco CCadastroVisitantes::carregarVisitas(CVisitantes &v)
{
    Registros r = conexao().consultar(
        QStringLiteral("SELECT Visitas.COD_VISITA, Funcionarios.Nome AS NOME, "
                       "Visitas.VALIDADE_INICIO AS INICIO, Visitas.VALIDADE_FIM AS FIM, "
                       "Visitas.COD_VISITADO AS COD_PESSOA, Visitas.PassouCartao FROM Visitas "
                       "INNER JOIN Funcionarios ON Visitas.COD_VISITADO = Funcionarios.COD_PESSOA "
                       "WHERE COD_VISITANTE = ? ORDER BY Visitas.VALIDADE_INICIO, "
                       "Visitas.VALIDADE_FIM, Funcionarios.Nome"),
        { v.CodigoDaPessoa() });
    if (!r.ok())
        return r.erro();
    // Always a fresh list: a visitor read again after his last visit was
    // removed must not show it still.
    auto visitas = std::make_shared<ColecaoVisitas>();
    // Compared by address: visitors loaded for a list are other objects, and their visits must not
    // overwrite the ones kept for checking the current visitor's deletion.
    const bool atual = &v == m_visitante.get();
    if (atual)
        m_visitasLidas.clear();
    for (r.primeiro(); !r.eof(); r.proximo()) {
        auto visita = std::make_shared<CVisitas>();
        visita->NomeVisitado(textoDoVisitante(r, "NOME"));
        visita->CodigoVisitante(v.CodigoDaPessoa());
        visita->CodigoVisitado(static_cast<qint32>(r.inteiro(QStringLiteral("COD_PESSOA"))));
        visita->Inicio(CVisitas::TextoDataHora(r.dataHora(QStringLiteral("INICIO"))));
        visita->Fim(CVisitas::TextoDataHora(r.dataHora(QStringLiteral("FIM"))));
        visita->PassouCartao(static_cast<qint32>(r.inteiro(QStringLiteral("PassouCartao"))));
        visita->CodigoVisita(static_cast<qint32>(r.inteiro(QStringLiteral("COD_VISITA"))));
        // The key is made from the visit's code; a key that is refused ends the load with an error
        // instead of silently losing a visit.
        if (!visitas->Adicionar(visita, ColecaoVisitas::Chave(visita->CodigoVisita())))
            return ErroBanco::outro(
                QStringLiteral("Visita repetida: %1").arg(visita->CodigoVisita()));
        // Dates are kept as read and not as the text shown on the visit, so verificarVisitasLidas
        // compares like with like.
        if (atual)
            m_visitasLidas.insert(visita->CodigoVisita(),
                { r.dataHora(QStringLiteral("INICIO")), r.dataHora(QStringLiteral("FIM")),
                    visita->CodigoVisitado() });
    }
    // Handed over only after the last row, so a load that fails midway leaves the visitor's former
    // collection in place.
    v.Visitas(std::move(visitas));
    return {};
}

// ---- delete and card give-back ----

qint32 CCadastroVisitantes::Excluir()
{
    // These operator levels are turned away before any transaction is opened.
    if (m_nivelOperador == 4 || m_nivelOperador == 5)
        return ExclusaoNaoPermitida;
    CVisitantes &v = Visitante();
    const qint32 codigo = v.CodigoDaPessoa();
    // Read at the end to tell a conflict from any other failure, so a value left by an earlier
    // attempt has to go first.
    m_conflito = false;
    Transacao t(conexao());
    ErroBanco erro = t.erro();
    // Every step from here runs only while erro is clean, and confirmar is reached only when all
    // of them succeeded. The check comes first, inside the same transaction as the deletes, so the
    // row it holds cannot change between the two.
    if (erro.ok())
        erro = verificarExclusao(codigo);
    if (erro.ok()) {
        // Visitas has no reference to Pessoas that would take them along.
        erro = executarComandosVisitante(conexao(),
            {
                { QStringLiteral("DELETE FROM Visitas WHERE COD_VISITANTE = ?"), { codigo } },
                { QStringLiteral("DELETE FROM Visitantes WHERE COD_PESSOA = ?"), { codigo } },
                { QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?"),
                    { codigo } },
            });
    }
    // The card number comes from the visitor in memory; the stored link between card and person
    // was cleared just above.
    if (erro.ok())
        erro = modPortarisClientGlobal::ExcluirDigitaisPessoa(conexao(), codigo, v.Cartao());
    // The person's row goes last, after the visitor row that shares its code and the cards that
    // pointed to it.
    if (erro.ok())
        erro = executarComandosVisitante(conexao(),
            { { QStringLiteral("DELETE FROM Pessoas WHERE COD_PESSOA = ?"), { codigo } } });
    if (erro.ok())
        erro = t.confirmar();
    if (!erro.ok()) {
        registrar(erro);
        return m_conflito ? ExclusaoAlteradaEmOutraEstacao : FalhaAoExcluir;
    }
    // The deleted visitor must not remain the current one, so a blank one takes his place.
    InserirNovoRegistro();
    return Excluido;
}

// Runs inside Excluir's transaction. A visitor who was not fully loaded by an exact search has
// nothing to compare, and the deletion goes ahead unchecked.
ErroBanco CCadastroVisitantes::verificarExclusao(qint32 codigo)
{
    if (!m_lido)
        return {};
    // Written over with itself: the row is held against other writers
    // until the delete ends, and found only while it is as read.
    QString sql = QStringLiteral("UPDATE Visitantes SET Nome = Nome WHERE COD_PESSOA = ?");
    QVariantList valores { codigo };
    // Adds the read values to the condition, so sql and valores must grow together and be executed
    // only afterwards.
    comoLido(sql, valores);
    const auto r = conexao().executar(sql, valores);
    if (!r.ok())
        return r.erro;
    // No row touched means that no stored visitor matches both the code and what was read.
    if (r.linhasAfetadas == 0)
        return alteradoEmOutraEstacao(
            QStringLiteral("visitor %1 changed or removed by another station").arg(codigo));
    // Cards, photos and visits are stored outside the visitor's row, so the update above cannot
    // notice a change in them and each gets its own check.
    if (ErroBanco e = verificarCartaoLido(); !e.ok())
        return e;
    if (ErroBanco e = verificarFotosLidas(); !e.ok())
        return e;
    return verificarVisitasLidas(codigo);
}

// The visits stored now are those this service read: a visit another
// station added or changed would go with the visitor unseen. The
// terminals' PassouCartao is no one's edit.
ErroBanco CCadastroVisitantes::verificarVisitasLidas(qint32 codigo)
{
    Registros r = conexao().consultar(
        QStringLiteral("SELECT COD_VISITA, VALIDADE_INICIO, VALIDADE_FIM, COD_VISITADO FROM "
                       "Visitas WHERE COD_VISITANTE = ?"),
        { codigo });
    if (!r.ok())
        return r.erro();
    // Keyed by visit code, so the order of the rows does not matter and the query needs none. If
    // visit 7 was read and 7 and 9 are stored now, the tables differ and the deletion stops; a
    // moved date or another person visited does the same.
    QHash<qint32, VisitaLida> gravadas;
    for (r.primeiro(); !r.eof(); r.proximo())
        gravadas.insert(static_cast<qint32>(r.inteiro(QStringLiteral("COD_VISITA"))),
            { r.dataHora(QStringLiteral("VALIDADE_INICIO")),
                r.dataHora(QStringLiteral("VALIDADE_FIM")),
                static_cast<qint32>(r.inteiro(QStringLiteral("COD_VISITADO"))) });
    if (gravadas != m_visitasLidas)
        return alteradoEmOutraEstacao(
            QStringLiteral("the visitor's visits changed at another station"));
    return {};
}

// Answers 2 when the operator's level is refused, 1 when the card was given back, and 0 both for a
// visitor without a card and for a failure. Only the failure records an error.
qint32 CCadastroVisitantes::DarBaixaCartao()
{
    if (m_nivelOperador == 4)
        return 2;
    CVisitantes &v = Visitante();
    const QString cartao = v.Cartao().trimmed();
    if (cartao.isEmpty())
        return 0;
    Transacao t(conexao());
    ErroBanco erro = t.erro();
    FilaTemplates fila(conexao());
    using Passo = std::function<platform::database::Execucao()>;
    // Held as functions so that none runs before the one ahead of it has succeeded. They capture
    // by reference and are used up within this method.
    const Passo passos[] = {
        [&] { return fila.EnfileirarExclusaoHamster(cartao); },
        [&] { return fila.EnfileirarExclusaoCama(cartao); },
        [&] { return fila.EnfileirarExclusaoSagem(cartao); },
        [&] { return fila.DesvincularCartaoUsuariosBio(cartao); },
        [&] {
            // Asks for both the person and the card, so a card now linked to someone else is left
            // untouched. Finding no row counts as an error, which keeps the earlier steps from
            // being confirmed.
            auto r = conexao().executar(
                QStringLiteral("UPDATE Cartoes SET DarBaixa = ?, COD_PESSOA = NULL "
                               "WHERE COD_PESSOA = ? AND NUM_CARTAO = ?"),
                { true, v.CodigoDaPessoa(), cartao });
            // Another station may have taken the card back or given it away.
            if (r.ok() && r.linhasAfetadas == 0)
                r.erro = ErroBanco::outro(
                    QStringLiteral("O cartão %1 não está vinculado a este visitante.").arg(cartao));
            return r;
        },
    };
    // erro starts with the result of opening the transaction, so if that failed no step runs at
    // all.
    for (const Passo &passo : passos) {
        if (!erro.ok())
            break;
        erro = passo().erro;
    }
    if (erro.ok())
        erro = t.confirmar();
    if (!erro.ok()) {
        registrar(erro);
        return 0;
    }
    // The visitor in memory loses the card only after the commit; on failure he still shows it.
    v.Cartao(QString());
    // The kept picture follows this station's own change; otherwise a later deletion would compare
    // the database with a card that was given back here.
    if (m_lido)
        m_lido->cartoes.removeAll(cartao);
    return 1;
}

// ---- photos ----

bool CCadastroVisitantes::InserirFoto(const QImage &imagem)
{
    Visitante().Fotos().IncluirImagem(imagem);
    limparErro();
    return true;
}

// The result is recorded in either case, so a success replaces the error of an earlier call.
bool CCadastroVisitantes::RemoverFoto(qint32 indice)
{
    const ErroFotos e = Visitante().Fotos().ApagarImagem(indice);
    registrar(e.numero, e.descricao);
    return e.ok();
}

// An empty answer means failure, with the reason in the last error; the image is handed out only
// when the result is ok.
std::optional<QImage> CCadastroVisitantes::ProcurarFoto(qint32 indice)
{
    QImage imagem;
    const ErroFotos e = Visitante().Fotos().Imagem(indice, imagem);
    registrar(e.numero, e.descricao);
    if (!e.ok())
        return std::nullopt;
    return imagem;
}

bool CCadastroVisitantes::DefinirFotoPadrao(qint32 indice)
{
    CFotosPessoa &fotos = Visitante().Fotos();
    // Tested here because the call that sets the index reports nothing back. With three photos 0
    // to 2 pass; with none every index is refused.
    if (indice < 0 || indice >= fotos.NumImagens()) {
        registrar(CFotosPessoa::ErroIndiceInvalido,
            modInternacional::CarregarTexto(CFotosPessoa::TextoIndiceInvalido));
        return false;
    }
    fotos.IndiceImagemPadrao(indice);
    limparErro();
    return true;
}

// Counts the photos held by the current visitor in memory, creating a blank visitor if there is
// none yet.
qint32 CCadastroVisitantes::TotalDeFotos()
{
    limparErro();
    return Visitante().Fotos().NumImagens();
}
