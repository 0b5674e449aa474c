// The save of the visitor register service: the checks in their order, then
// the person, the visitor row, the card, the photos, the visits and the
// template queues in one transaction; the notice comes after the commit.

#include "CCadastroVisitantes.h"

#include "CVelBarCadastro.h"
#include "modInternacional.h"

#include <Conexao.h>
#include <Dialeto.h>
#include <FilaTemplates.h>
#include <Registros.h>
#include <RegrasCartao.h>
#include <SessaoOperador.h>
#include <Transacao.h>

#include <shared/modGlobal.h>

#include <QLocale>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;

namespace {

// Carries the current visitor from memory to the database. Salvar first runs validarVisitante with
// no transaction open, and only a result of Salvo lets gravar start its writing steps, where the
// first failure ends the sequence. The steps share the visitor, m_lido (the row and cards as last
// read) and m_salvaCartaoAnterior. A change made by another station travels back as an ordinary
// error with m_conflito set, so it leaves the transaction unconfirmed like other failures and
// still gets its own result code. The new snapshot and the photo state are taken over only after
// the commit.
constexpr qint32 kAvisoCartaoRemovido = 13757;
constexpr qint32 kAvisoDigitalEnviada = 13758;
constexpr qint32 kAvisoCartaoAlterado = 13759;

// The number a typed text reads as, as the platform reads numbers.
std::optional<double> numeroDigitadoVisitante(const QString &texto)
{
    // The C locale makes the reading the same on every station: " 12.5 " gives 12.5 whatever the
    // regional settings. Blank text does not convert, so callers that allow a blank field test for
    // it first.
    bool ok = false;
    const double n = QLocale::c().toDouble(texto.trimmed(), &ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// A blank text is stored as Null.
QVariant textoOuNuloVisitante(const QString &texto)
{
    // "  " becomes a Null of text type and " 42 " becomes "42".
    const QString t = texto.trimmed();
    return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t);
}

// The visitor's columns as the save writes them, in the order of
// colunasVisitante.
QVariantList valoresVisitante(const CVisitantes &v)
{
    // Matched to the columns by position alone: 13 values for 13 names. A value added or moved
    // here needs the same change in colunasVisitante, or data lands in the wrong column.
    return { v.Nome(), v.Documento(), v.Empresa(), v.Fone(), v.Observacao(), v.CodigoZonaTempo(),
        v.CodigoPerfil(), textoOuNuloVisitante(v.SenhaAcesso()), v.Bloqueado(), v.IgnorarRota(),
        v.IgnorarAntiPassBack(), v.IgnorarEntradas(), textoOuNuloVisitante(v.IDExportacao()) };
}

} // namespace

// One list serves the insert, the update, the read-back and the comparison with the row as read,
// which keeps their positions in step. The text is split on a comma and one space, so each
// separator must be written exactly so.
const QStringList &CCadastroVisitantes::colunasVisitante()
{
    static const QStringList colunas = QStringLiteral(
        "Nome, Documento, Empresa, Fone, Observacao, COD_ZT, COD_PERFIL, SenhaAcesso, Bloqueado, "
        "IgnorarRota, IgnorarAntiPassback, IgnorarEntradas, IDExportacao")
                                           .split(QStringLiteral(", "));
    return colunas;
}

// The error makes the running step stop; the flag is what lets Salvar tell this refusal from a
// database failure, since the error itself carries only a description.
ErroBanco CCadastroVisitantes::alteradoEmOutraEstacao(const QString &descricao)
{
    m_conflito = true;
    return ErroBanco::outro(descricao);
}

// The question about visits without a card belongs to the checks, so it is answered before the
// transaction opens and no row stays locked meanwhile. A refused check returns its own code
// without recording an error here; only failures reach registrar.
qint32 CCadastroVisitantes::Salvar(bool novo)
{
    const auto verificacao = validarVisitante();
    if (!verificacao.ok()) {
        registrar(verificacao.erro());
        return ErroAoSalvar;
    }
    if (*verificacao != Salvo)
        return *verificacao;
    CVisitantes &v = Visitante();
    // Taken before gravar, which fills in the code: afterwards a person made by this save could
    // not be told from one that already had a code.
    const bool pessoaCriada = novo && v.CodigoDaPessoa() < 0;
    // The flag outlives a call. Left set from an earlier conflict, it would make a plain database
    // failure come back as AlteradoEmOutraEstacao.
    m_conflito = false;
    Gravacao gravacao;
    ErroBanco erro;
    {
        // The scope closes before the outcome is handled, so the error record, the reset of the
        // person code and the message box all come after the transaction object is gone. erro is
        // declared outside to survive it.
        platform::database::Transacao t(conexao());
        erro = t.erro();
        if (erro.ok())
            erro = gravar(novo, gravacao);
        if (erro.ok())
            erro = t.confirmar();
    }
    if (!erro.ok()) {
        registrar(erro);
        // The rollback took the person row along: the next attempt makes it
        // again.
        if (pessoaCriada)
            v.CodigoDaPessoa(-1);
        return m_conflito ? AlteradoEmOutraEstacao : ErroAoSalvar;
    }
    // What this save left is what the next one compares with; the photos
    // are stored only now, so that a save rolled back writes them again.
    m_lido = std::move(gravacao.lido);
    if (gravacao.fotos)
        v.Fotos().Gravadas(std::move(*gravacao.fotos));
    visitasGravadas();
    // Shown once the rows are confirmed, so that no other station waits on
    // them while the operator reads.
    if (gravacao.aviso)
        mostrar(gravacao.aviso->texto, modGlobal::vbInformation);
    return Salvo;
}

// Returns the first refusal found, or an error when the database fails. The checks in memory come
// before those that query, and the question to the operator comes last, so he is asked only about
// a record that passed everything else.
ResultadoBanco<qint32> CCadastroVisitantes::validarVisitante()
{
    CVisitantes &v = Visitante();
    if (v.Nome().trimmed().isEmpty())
        return qint32(NomeInvalido);
    if (v.CodigoZonaTempo() < 0)
        return qint32(ZonaInvalida);
    if (v.CodigoPerfil() < 0)
        return qint32(PerfilInvalido);
    const QString senha = v.SenhaAcesso().trimmed();
    // A blank password is accepted. This test only asks for a number: "abc" stops here, while "0"
    // goes on and is refused further down as SenhaIndisponivel.
    if (!senha.isEmpty() && !numeroDigitadoVisitante(senha))
        return qint32(SenhaInvalida);
    if (!v.IDExportacao().trimmed().isEmpty() && !numeroDigitadoVisitante(v.IDExportacao()))
        return qint32(IDExportacaoNaoNumerico);
    const auto emUso = idExportacaoEmUso();
    if (!emUso.ok())
        return emUso.erro();
    if (*emUso)
        return qint32(IDExportacaoEmUso);
    RegrasCartao regras(conexao(), m_relogio);
    const QString cartao = v.Cartao().trimmed();
    const auto cartaoValido = regras.ValidarCartao(v.CodigoDaPessoa(), cartao);
    if (!cartaoValido.ok())
        return cartaoValido.erro();
    if (!*cartaoValido) {
        // The card is refused either way; this second query only chooses which reason is given.
        const auto offline = regras.CartaoSomenteOffline(cartao);
        if (!offline.ok())
            return offline.erro();
        return qint32(*offline ? CartaoSomenteOffline : CartaoRecusado);
    }
    if (m_editandoVisita)
        return qint32(VisitaEmEdicao);
    // An administrator skips the zone and location permissions altogether.
    if (m_nivelOperador != SessaoOperador::NivelAdministrador) {
        const auto permissao = validarPermissoes();
        // A failure and a refusal leave through the same return, as both already have this
        // method's result type.
        if (!permissao.ok() || *permissao != Salvo)
            return permissao;
    }
    if (!senha.isEmpty()) {
        // The dereference relies on the earlier test: a password that is not blank got this far
        // only by reading as a number. Zero and negative numbers are refused without a query.
        if (*numeroDigitadoVisitante(senha) <= 0)
            return qint32(SenhaIndisponivel);
        const auto livre = regras.ValidarSenhaAcessoMaster(senha);
        if (!livre.ok())
            return livre.erro();
        if (!*livre)
            return qint32(SenhaIndisponivel);
    }
    // A visitor with no person code yet has no fingerprints to look up, so the question below does
    // not arise.
    if (v.CodigoDaPessoa() <= 0)
        return qint32(Salvo);
    const auto digitais = FilaTemplates(conexao()).PossuiDigitalCadastrada(v.CodigoDaPessoa());
    if (!digitais.ok())
        return digitais.erro();
    if (*digitais) {
        const auto recusou = confirmarVisitasSemCartao();
        if (!recusou.ok())
            return recusou.erro();
        // True means that the operator refused, the opposite of what the method's name suggests.
        if (*recusou)
            return qint32(VisitasSemCartaoRecusadas);
    }
    return qint32(Salvo);
}

// The identification must be unique across employees and visitors together. Only whether a row
// comes back matters, hence UNION ALL without removing duplicates.
ResultadoBanco<bool> CCadastroVisitantes::idExportacaoEmUso()
{
    CVisitantes &v = Visitante();
    const QString id = v.IDExportacao().trimmed();
    if (id.isEmpty())
        return false;
    QString sql = QStringLiteral("SELECT IDExportacao FROM Funcionarios WHERE IDExportacao = ? AND "
                                 "(IDExportacao <> '' AND IDExportacao IS NOT NULL) UNION ALL "
                                 "SELECT IDExportacao FROM Visitantes WHERE IDExportacao = ?");
    QVariantList valores { id, id };
    // A stored visitor must not collide with himself. The condition is appended to the second
    // SELECT only, so employees are still all compared; for person 7 the bound values are id, id,
    // 7, in the order of the placeholders.
    if (v.CodigoDaPessoa() >= 0) {
        sql += QLatin1String(" AND COD_PESSOA <> ?");
        valores << v.CodigoDaPessoa();
    }
    sql += QLatin1String(" AND (IDExportacao <> '' AND IDExportacao IS NOT NULL)");
    const platform::database::Registros r = conexao().consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

// Three things must be open to the operator: the visitor's own time zone, each location of his
// access profile, and each time zone those profile rows name. A profile with no rows passes once
// the visitor's zone does.
ResultadoBanco<qint32> CCadastroVisitantes::validarPermissoes()
{
    CVisitantes &v = Visitante();
    // Without a way to ask, no zone is released.
    const auto zona
        = m_permissaoZona ? m_permissaoZona(v.CodigoZonaTempo()) : std::optional<bool>(false);
    // The callback reports a failure only as nullopt, so the cause is fetched from the connection.
    // If the connection holds no error, one is made up, because an ok error here would hide the
    // failure.
    if (!zona)
        return conexao().ultimoErro().ok() ? ErroBanco::outro(QStringLiteral("Zona de tempo"))
                                           : conexao().ultimoErro();
    if (!*zona)
        return qint32(ZonaNaoPermitida);
    platform::database::Registros linhas = conexao().consultar(
        QStringLiteral("SELECT COD_LOCAL, COD_ZT FROM PerfisDeAcessoDados WHERE COD_PERFIL = ?"),
        { v.CodigoPerfil() });
    if (!linhas.ok())
        return linhas.erro();
    // Permission means at least one row for the code and m_codigoOperador. Table and column names
    // cannot be bound as values, so they are placed in the text.
    const auto permitido = [this](const char *tabela, const char *coluna,
                               const QVariant &codigo) -> ResultadoBanco<bool> {
        // Table and column are the program's own constants.
        const platform::database::Registros r
            = conexao().consultar(QStringLiteral("SELECT COUNT(*) AS n FROM %1 WHERE %2 = ? AND "
                                                 "COD_PESSOA = ?")
                                      .arg(QLatin1String(tabela), QLatin1String(coluna)),
                { codigo, m_codigoOperador });
        if (!r.ok())
            return r.erro();
        return r.inteiro(QStringLiteral("n")) > 0;
    };
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        const auto local = permitido(
            "LocaisDeAcessoPermissoes", "COD_LOCAL", linhas.valor(QStringLiteral("COD_LOCAL")));
        if (!local.ok())
            return local.erro();
        if (!*local)
            return qint32(LocalNaoPermitido);
        // A profile row without a time zone needs only the location's permission.
        if (linhas.nulo(QStringLiteral("COD_ZT")))
            continue;
        const auto zonaDoPerfil
            = permitido("ZonasDeTempoPermissoes", "COD_ZT", linhas.valor(QStringLiteral("COD_ZT")));
        if (!zonaDoPerfil.ok())
            return zonaDoPerfil.erro();
        if (!*zonaDoPerfil)
            return qint32(ZonaDoPerfilNaoPermitida);
    }
    return qint32(Salvo);
}

// The order matters. The person and visitor rows come first because the later steps use the person
// code, and both comparisons with what was read must precede the steps that overwrite it. What is
// put in gravacao counts only if the caller's commit succeeds.
ErroBanco CCadastroVisitantes::gravar(bool novo, Gravacao &gravacao)
{
    if (ErroBanco e = gravarPessoaEVisitante(novo); !e.ok())
        return e;
    if (!novo) {
        // Must run before atribuirCartao, which unbinds the person's cards: after that the stored
        // cards would reflect this save and no longer match the ones read.
        if (ErroBanco e = verificarCartaoLido(); !e.ok())
            return e;
        if (ErroBanco e = verificarFotosLidas(); !e.ok())
            return e;
    }
    if (ErroBanco e = atribuirCartao(); !e.ok())
        return e;
    const auto removidas = retirarCartaoAnterior(novo);
    if (!removidas.ok())
        return removidas.erro();
    CVisitantes &v = Visitante();
    // For a new visitor the code exists only since the insert above, so the photos are told it
    // now.
    v.Fotos().CodPessoa(v.CodigoDaPessoa());
    gravacao.fotos = v.Fotos().GravarImagens(conexao());
    // Photo errors have their own type. One with a database error behind it passes that on;
    // otherwise its description is wrapped, so the failure still stops the save.
    if (const ErroFotos &e = gravacao.fotos->erro; !e.ok())
        return e.banco.ok() ? ErroBanco::outro(e.descricao) : e.banco;
    if (ErroBanco e = gravarVisitas(); !e.ok())
        return e;
    // Read back in the transaction, as the engine holds the values.
    auto lido = lerVisitante(v.CodigoDaPessoa());
    if (!lido.ok())
        return lido.erro();
    gravacao.lido = std::move(*lido);
    // More than a text: this step also links the card and queues fingerprints, so it has to run
    // inside the transaction.
    auto notificacao = avisoDigitais(novo, *removidas);
    if (!notificacao.ok())
        return notificacao.erro();
    gravacao.aviso = *notificacao;
    return {};
}

ErroBanco CCadastroVisitantes::gravarPessoaEVisitante(bool novo)
{
    CVisitantes &v = Visitante();
    // A new visitor that already has a person code keeps it, and no second Pessoas row is made.
    if (novo && v.CodigoDaPessoa() < 0) {
        const auto r
            = conexao().executar(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { 0 });
        if (!r.ok())
            return r.erro;
        ErroBanco erro;
        const qint64 codigo = conexao().ultimoIdInserido(&erro);
        if (codigo < 0)
            return erro;
        // Stored in the visitor at once because the following steps read the code from there;
        // Salvar sets it back to -1 if the save fails.
        v.CodigoDaPessoa(static_cast<qint32>(codigo));
    }
    const QStringList &colunas = colunasVisitante();
    QVariantList valores = valoresVisitante(v);
    if (novo) {
        valores << v.CodigoDaPessoa();
        // The 13 visitor columns and COD_PESSOA need 14 placeholders: the first one is written out
        // and ", ?" is repeated 13 times.
        const auto r = conexao().executar(
            QStringLiteral("INSERT INTO Visitantes (%1, COD_PESSOA) VALUES (?%2)")
                .arg(colunas.join(QStringLiteral(", ")),
                    QStringLiteral(", ?").repeated(colunas.size())),
            valores);
        return r.erro;
    }
    // Only over the row as this window read it: a change another station
    // made since is not written over, and the update waits for any save of
    // the same visitor still open, so the checks after it see that save.
    QString sql = QStringLiteral("UPDATE Visitantes SET %1 = ? WHERE COD_PESSOA = ?")
                      .arg(colunas.join(QStringLiteral(" = ?, ")));
    // Values follow the placeholders: the 13 new ones, then the person code, then whatever
    // comoLido adds for its conditions.
    valores << v.CodigoDaPessoa();
    comoLido(sql, valores);
    const auto r = conexao().executar(sql, valores);
    if (r.ok() && r.linhasAfetadas == 0)
        return alteradoEmOutraEstacao(
            QStringLiteral("visitor %1 changed or removed by another station")
                .arg(v.CodigoDaPessoa()));
    return r.erro;
}

// Text and values grow together, so the placeholders stay in step. With Documento read as Null and
// COD_ZT as 3, it adds "AND Documento IS NULL" with no value and "AND COD_ZT = ?" with 3.
void CCadastroVisitantes::comoLido(QString &sql, QVariantList &valores) const
{
    if (!m_lido)
        return;
    const QStringList &colunas = colunasVisitante();
    const platform::database::Dialeto &dialeto = m_conexao.dialeto();
    for (qsizetype i = 0; i < colunas.size(); ++i) {
        const QVariant &lido = m_lido->colunas.value(i);
        // In SQL a comparison with Null is not true even for a Null column, so an equality test
        // would report a conflict on an unchanged row.
        if (lido.isNull()) {
            sql += QStringLiteral(" AND %1 IS NULL").arg(colunas.at(i));
            continue;
        }
        // The engines compare text without case: a change of letter case
        // only is a change all the same.
        sql += lido.typeId() == QMetaType::QString
            ? QStringLiteral(" AND ") + dialeto.textoIgualExato(colunas.at(i))
            : QStringLiteral(" AND %1 = ?").arg(colunas.at(i));
        valores << lido;
    }
}

// Another station may have added, removed, replaced or re-flagged a photo
// since the window read them: a save (which renumbers and deletes what lies
// beyond its own list) or a delete would lose that change unseen.
ErroBanco CCadastroVisitantes::verificarFotosLidas()
{
    if (!m_lido)
        return {};
    const auto iguais = Visitante().Fotos().ComoLidas(conexao());
    if (!iguais.ok())
        return iguais.erro();
    if (!*iguais)
        return alteradoEmOutraEstacao(
            QStringLiteral("the visitor's photos changed at another station"));
    return {};
}

ResultadoBanco<QStringList> CCadastroVisitantes::cartoesDoVisitante(qint32 codigo)
{
    // The order is part of the result: verificarCartaoLido compares whole lists, and the same
    // cards in another order would look like a change.
    platform::database::Registros r = conexao().consultar(
        QStringLiteral("SELECT NUM_CARTAO FROM Cartoes WHERE COD_PESSOA = ? ORDER BY NUM_CARTAO"),
        { codigo });
    if (!r.ok())
        return r.erro();
    QStringList cartoes;
    for (r.primeiro(); !r.eof(); r.proximo())
        cartoes << r.texto(QStringLiteral("NUM_CARTAO")).trimmed();
    return cartoes;
}

ResultadoBanco<CCadastroVisitantes::VisitanteLido> CCadastroVisitantes::lerVisitante(qint32 codigo)
{
    platform::database::Registros r
        = conexao().consultar(QStringLiteral("SELECT %1 FROM Visitantes WHERE COD_PESSOA = ?")
                                  .arg(colunasVisitante().join(QStringLiteral(", "))),
            { codigo });
    if (!r.ok())
        return r.erro();
    // A missing row is a conflict and not an empty result, so inside a save it ends as
    // AlteradoEmOutraEstacao.
    if (r.vazio())
        return alteradoEmOutraEstacao(
            QStringLiteral("visitor %1 removed by another station").arg(codigo));
    r.primeiro();
    VisitanteLido lido;
    // Read in the order of colunasVisitante, since comoLido later finds each value by its index.
    for (const QString &coluna : colunasVisitante())
        lido.colunas << r.valor(coluna);
    auto cartoes = cartoesDoVisitante(codigo);
    if (!cartoes.ok())
        return cartoes.erro();
    lido.cartoes = std::move(*cartoes);
    return lido;
}

// The cards bound to the visitor are still those this window read: the
// save would otherwise take back or give again a card another station (or a
// terminal's collector) has moved meanwhile.
ErroBanco CCadastroVisitantes::verificarCartaoLido()
{
    if (!m_lido)
        return {};
    const auto cartoes = cartoesDoVisitante(Visitante().CodigoDaPessoa());
    if (!cartoes.ok())
        return cartoes.erro();
    // A card gained, lost or exchanged all count: "100" when read and none now is a conflict.
    if (*cartoes != m_lido->cartoes)
        return alteradoEmOutraEstacao(
            QStringLiteral("the visitor's card changed at another station"));
    return {};
}

// Releases the person's cards and then binds the chosen one. This also covers an unchanged card,
// which the first update has just freed for the second; a blank card stops after the release.
ErroBanco CCadastroVisitantes::atribuirCartao()
{
    CVisitantes &v = Visitante();
    auto r = conexao().executar(
        QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE COD_PESSOA = ?"),
        { v.CodigoDaPessoa() });
    const QString cartao = v.Cartao().trimmed();
    if (!r.ok() || cartao.isEmpty())
        return r.erro;
    // Only a free card: another station may have given it away since the
    // check.
    r = conexao().executar(QStringLiteral("UPDATE Cartoes SET DarBaixa = ?, COD_PESSOA = ? "
                                          "WHERE NUM_CARTAO = ? AND COD_PESSOA IS NULL"),
        { false, v.CodigoDaPessoa(), cartao });
    // No row matched: the card went to somebody else, or its number is no longer in Cartoes.
    if (r.ok() && r.linhasAfetadas == 0)
        return alteradoEmOutraEstacao(
            QStringLiteral("card %1 taken by another station").arg(cartao));
    return r.erro;
}

// Acts only when a stored visitor loses or changes his card: from "100" to "200" or to blank it
// cleans up after "100", while "100" kept gives false. True means that template removals were
// really queued, which avisoDigitais uses to choose its notice.
ResultadoBanco<bool> CCadastroVisitantes::retirarCartaoAnterior(bool novo)
{
    const QString cartao = Visitante().Cartao().trimmed();
    const QString anterior = m_salvaCartaoAnterior.trimmed();
    if (novo || anterior.isEmpty() || cartao == anterior)
        return false;
    FilaTemplates fila(conexao());
    const auto execucao = fila.EnfileirarExclusaoTodas(anterior);
    if (!execucao.ok())
        return execucao.erro;
    if (const auto r = fila.DesvincularCartaoUsuariosBio(anterior); !r.ok())
        return r.erro;
    return execucao.linhasAfetadas > 0;
}

// Links the present card to the visitor's fingerprints and chooses at most one notice. From no
// card to "200", the sent text ends in ": 200."; from "100" to "200" the changed-card text is
// used. Both need queued rows; with none, the removal notice is left, if there is one.
ResultadoBanco<std::optional<CCadastroVisitantes::Aviso>> CCadastroVisitantes::avisoDigitais(
    bool novo, bool removidas)
{
    using Talvez = std::optional<Aviso>;
    CVisitantes &v = Visitante();
    const QString cartao = v.Cartao().trimmed();
    const QString anterior = m_salvaCartaoAnterior.trimmed();
    const Talvez removido = removidas ? Talvez(Aviso { modInternacional::CarregarTextoParametros(
                                kAvisoCartaoRemovido, { QStringLiteral("|1"), anterior }) })
                                      : Talvez();
    // With a blank card only the removal can be told. A new visitor with a card gets no notice,
    // and nothing is linked or sent for him here.
    if (cartao.isEmpty() || novo)
        return cartao.isEmpty() ? removido : Talvez();
    FilaTemplates fila(conexao());
    const auto possui = fila.PossuiDigitalCadastrada(v.CodigoDaPessoa());
    if (!possui.ok())
        return possui.erro();
    if (!*possui)
        return Talvez();
    // Linked again even when the card is unchanged; only the sending below depends on a change.
    if (const auto r = fila.VincularCartaoUsuariosBio(v.CodigoDaPessoa(), cartao); !r.ok())
        return r.erro;
    if (cartao == anterior)
        return Talvez();
    const auto envio = fila.EnviarDigitaisVisitanteAutomatico(v.CodigoDaPessoa());
    if (!envio.ok())
        return envio.erro;
    if (envio.linhasAfetadas > 0) {
        return Talvez(
            Aviso { anterior.isEmpty() ? modInternacional::CarregarTexto(kAvisoDigitalEnviada)
                        + QStringLiteral(": ") + cartao + QLatin1Char('.')
                                       : modInternacional::CarregarTexto(kAvisoCartaoAlterado) });
    }
    return removido;
}
