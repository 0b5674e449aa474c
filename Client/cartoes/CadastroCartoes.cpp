/*
 * Answers the events of the card register's bar and keeps the state the window shows beside the
 * record. Read works out who holds the card and stores it in m_posse, Editando decides through
 * m_codigoBloqueado whether the bar code may change, and BeforeUpdate and BeforeDelete refuse
 * until their last check has passed. GravarAntes, ExcluirAntes and the operation in DarBaixa work
 * on the connection they are handed, so that the template queue and the card's row change in one
 * transaction.
 */
#include "CadastroCartoes.h"

#include "ApoioCadastro.h"
#include "Dialeto.h"
#include "IContextoRep.h"
#include "Registros.h"

#include <shared/FilaTemplates.h>
#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::ErroBanco;
using platform::database::ResultadoBanco;
using Operacao = DireitosCartao::Operacao;

namespace {

constexpr qint32 kTituloCartoes = 201;
constexpr qint32 kCodigoDeBarras = 203;
constexpr qint32 kProcuraCartao = 206;
constexpr qint32 kPerguntaDarBaixa = 208;
constexpr qint32 kNinguem = 209;
constexpr qint32 kEmUso = 210;
constexpr qint32 kSemExclusao = 211;
constexpr qint32 kCartaoInvalido = 212;
constexpr qint32 kCodigoInvalido = 213;
constexpr qint32 kSemAlteracao = 214;
constexpr qint32 kJaExiste = 215;
constexpr qint32 kProblemaCadastro = 216;
constexpr qint32 kEmPosseDo = 217;
constexpr qint32 kVisitante = 218;
constexpr qint32 kFuncionario = 219;
constexpr qint32 kSoAdministradorOffline = 221;
constexpr qint32 kOfflineComPessoa = 222;
constexpr qint32 kNumeroDoCartao = 13202;
constexpr qint32 kIntegracaoAtiva = 13711;
constexpr qint32 kDeFuncionario = 13712;
constexpr qint32 kComBilhetesOffline = 13789;
constexpr qint32 kCodigoComDigital = 13571;

const QString NumCartao = QStringLiteral("NUM_CARTAO");
const QString CodigoDeBarras = QStringLiteral("CodigoDeBarras");
const QString CodPessoaCartao = QStringLiteral("COD_PESSOA");
const QString Offline = QStringLiteral("Offline");
const QString DarBaixaColuna = QStringLiteral("DarBaixa");
const QString TabelaBilhetesOffline = QStringLiteral("BilhetesOffline");

QString Texto(qint32 id)
{
    return modInternacional::CarregarTexto(id);
}

QString CampoTexto(const QVariantMap &linha, const QString &coluna)
{
    return ConjuntoRegistros::valor(linha, coluna).toString();
}

bool Nulo(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// A number the boxes accept: digits, and not zero.
bool NumeroValido(const QString &digitos)
{
    // Zeros alone are refused: "000" is empty once its leading zeros are gone, while "0012" leaves
    // "12".
    return !digitos.isEmpty() && !modPortarisClientGlobal::RemoverZerosEsquerda(digitos).isEmpty();
}

qint32 Perguntar(const QString &texto, qint32 botoes, const QString &titulo)
{
    return modGlobal::CaixaMensagem().Mostrar(PedidoMensagem { texto, botoes, titulo, {}, -1 });
}

} // namespace

CadastroCartoes::CadastroCartoes(IContextoRep &contexto, CVelBarCadastro &bar)
    : Relogio([] { return QDateTime::currentDateTime(); })
    , m_contexto(contexto)
    , m_bar(bar)
{
    SemPortador();
}

// Sorting by length and then by text puts 9 before 10 and 10 before 11. That holds for numbers
// without leading zeros, which is how BeforeUpdate leaves them.
DescricaoCadastro CadastroCartoes::Descricao(IContextoRep &contexto)
{
    // The order is numeric in code too: a cast in SQL would fail on
    // PostgreSQL for a number that is no number.
    DescricaoCadastro d { QStringLiteral("Cartoes"), NumCartao,
        QStringLiteral("LENGTH(NUM_CARTAO), NUM_CARTAO"),
        { NumCartao, CodigoDeBarras, CodPessoaCartao, Offline, DarBaixaColuna } };
    // The card's number may be edited, so the stored number and the typed one can differ; the
    // audit entries and the checks in BeforeUpdate tell them apart.
    d.chaveAlteravel = true;
    d.auditoria = AuditoriaPelaPolitica(contexto, &CSecurityPolicy::IsAuditing_Cartoes,
        QStringLiteral("CARTOES"), {}, [](const QVariantMap &l) -> QString {
            return QStringLiteral("DEL CARTAO:") + CampoTexto(l, NumCartao);
        });
    d.auditoria.entradasGravacao = [](const QVariantMap &antes, const QVariantMap &gravada) {
        const QString digitado = CampoTexto(gravada, NumCartao);
        const QString armazenado = CampoTexto(antes, NumCartao);
        if (armazenado.isEmpty())
            return QStringList { QStringLiteral("INC/ALT CARTAO:") + digitado + QLatin1Char(' ') };
        // Changing card 123 to 456 gives "INC/ALT CARTAO:123 Valor Atual:456"; without an earlier
        // number the entry holds the typed one alone.
        return QStringList { QStringLiteral("INC/ALT CARTAO:") + armazenado
            + QStringLiteral(" Valor Atual:") + digitado };
    };
    return d;
}

qint32 CadastroCartoes::Nivel() const
{
    return m_contexto.Sessao().NivelDeAcesso;
}

ErroBanco CadastroCartoes::Abrir()
{
    m_bar.DefinirNivelOperador(Nivel());
    m_bar.strMessageBoxTitle = Texto(kTituloCartoes);
    m_bar.AdicionaProcura(NumCartao, Texto(kProcuraCartao));
    auto r = m_contexto.Conexao().consultar(QStringLiteral("SELECT TipoLeitor FROM Zarvos"));
    if (!r.ok())
        return r.erro();
    r.primeiro();
    // No row, a null TipoLeitor and every value but 1 all lead to the card number label.
    m_rotuloCodigo = (!r.eof() && !r.nulo(QStringLiteral("TipoLeitor"))
                         && r.inteiro(QStringLiteral("TipoLeitor")) == 1)
        ? kCodigoDeBarras
        : kNumeroDoCartao;
    // The label ends up without its colon, since here it names an entry in the search list.
    m_bar.AdicionaProcura(CodigoDeBarras, Texto(m_rotuloCodigo).remove(QLatin1Char(':')));
    return m_bar.Tabela();
}

// m_editouAtual stays set from Editando until the next Read, so leaving the edit does not enable
// the operation by itself.
bool CadastroCartoes::DarBaixaHabilitado() const
{
    return m_posse.darBaixaVisivel && !m_editouAtual && Nivel() != 4;
}

// Both flags are false, so DarBaixa refuses. Read also calls this when a query fails, so that the
// holder of the card shown before does not stay on display.
void CadastroCartoes::SemPortador()
{
    m_posse = { Texto(kNinguem), {}, false, false };
}

// The row's person is looked for among the employees and then among the visitors, and the first
// match ends the search. Provisional loans are consulted only for a card whose row names no
// person.
void CadastroCartoes::Read()
{
    m_editouAtual = false;
    m_codigoBloqueado = false;
    auto &conexao = m_contexto.Conexao();
    const QVariant codPessoa = m_bar.Campo(CodPessoaCartao);
    if (!Nulo(codPessoa)) {
        auto f = conexao.consultar(
            QStringLiteral("SELECT Nome FROM Funcionarios WHERE COD_PESSOA = ?"), { codPessoa });
        if (!f.ok()) {
            SemPortador();
            MostrarErroBanco(f.erro());
            return;
        }
        f.primeiro();
        if (!f.eof()) {
            m_posse = { Texto(kEmPosseDo) + QLatin1Char(' ') + Texto(kFuncionario)
                    + f.texto(QStringLiteral("Nome")),
                {}, false, true };
            return;
        }
        auto v = conexao.consultar(
            QStringLiteral("SELECT Nome FROM Visitantes WHERE COD_PESSOA = ?"), { codPessoa });
        if (!v.ok()) {
            SemPortador();
            MostrarErroBanco(v.erro());
            return;
        }
        v.primeiro();
        if (!v.eof()) {
            m_posse = { Texto(kEmPosseDo) + QLatin1Char(' ') + Texto(kVisitante) + QLatin1Char(' ')
                    + v.texto(QStringLiteral("Nome")),
                {}, false, true };
            return;
        }
        // The row names a person that neither table has: the text reports a problem with the
        // register, and both flags stay false.
        m_posse = { Texto(kProblemaCadastro), {}, false, false };
        return;
    }
    // Both ends strict: a loan ending this very second has ended.
    const QDateTime agora = Relogio();
    // One running loan is enough. The clock is read once and given to both bounds, so the two
    // comparisons cannot fall on different instants.
    auto p = conexao.consultar(
        platform::database::Dialeto::comLimite(
            QStringLiteral("SELECT Funcionarios.Nome AS Nome FROM CartoesProvisorios "
                           "INNER JOIN Funcionarios ON "
                           "CartoesProvisorios.COD_PESSOA = Funcionarios.COD_PESSOA "
                           "WHERE CartoesProvisorios.NumeroCartao = ? "
                           "AND CartoesProvisorios.Inicio < ? AND CartoesProvisorios.Fim > ?"),
            1),
        { m_bar.Campo(NumCartao).toString(), agora, agora });
    if (!p.ok()) {
        SemPortador();
        MostrarErroBanco(p.erro());
        return;
    }
    p.primeiro();
    if (p.eof()) {
        SemPortador();
        return;
    }
    // A borrower's name goes into the second field, whereas for a permanent holder it is part of
    // the first.
    m_posse
        = { Texto(kEmPosseDo), Texto(kFuncionario) + p.texto(QStringLiteral("Nome")), true, true };
}

// With no card shown there is no stored code to protect, so the lock goes too.
void CadastroCartoes::Clear()
{
    m_codigoBloqueado = false;
    SemPortador();
}

// A new card starts with no person and with both marks false rather than unset. Its code is free,
// because the lock protects only a code that is already stored.
void CadastroCartoes::OnAddNewClick()
{
    m_codigoBloqueado = false;
    m_bar.DefinirCampo(CodPessoaCartao, QVariant());
    m_bar.DefinirCampo(Offline, false);
    m_bar.DefinirCampo(DarBaixaColuna, false);
    SemPortador();
}

void CadastroCartoes::Editando()
{
    // The take-back waits until the card is shown again.
    m_editouAtual = true;
    const auto r = CodigoPossuiDigital(m_bar.Campo(CodigoDeBarras).toString());
    if (!r.ok()) {
        MostrarErroBanco(r.erro());
        // When the lookup fails it is unknown whether templates hang on the code, so it is locked,
        // and a save of this card writes the stored code back.
        m_codigoBloqueado = true;
        return;
    }
    m_codigoBloqueado = *r;
}

ResultadoBanco<bool> CadastroCartoes::CodigoPossuiDigital(const QString &codigoDeBarras)
{
    // Every template family knows its users by the card's code: a code
    // changed under any of them would leave its templates on a code no card
    // has.
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Cartao FROM UsuariosBio WHERE Cartao = ? UNION ALL "
                       "SELECT Cartao FROM UsuariosBioCama WHERE Cartao = ? UNION ALL "
                       "SELECT Cartao FROM UsuariosBioSagem WHERE Cartao = ?"),
        { codigoDeBarras, codigoDeBarras, codigoDeBarras });
    if (!r.ok())
        return r.erro();
    // One row from any of the three tables settles it, so UNION ALL can leave duplicates in.
    return !r.vazio();
}

// There are three outcomes: an error, an empty optional when no employee holds a card with this
// code (a free card or a visitor's), or the employee's level and department.
ResultadoBanco<std::optional<DireitosCartao::Portador>> CadastroCartoes::PortadorFuncionario(
    const QString &codigoDeBarras)
{
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Funcionarios.NivelDeAcesso AS NivelDeAcesso, "
                       "Funcionarios.COD_DEPARTAMENTO AS COD_DEPARTAMENTO FROM Funcionarios "
                       "INNER JOIN Cartoes ON Cartoes.COD_PESSOA = Funcionarios.COD_PESSOA "
                       "WHERE Cartoes.CodigoDeBarras = ?"),
        { codigoDeBarras });
    if (!r.ok())
        return r.erro();
    r.primeiro();
    if (r.eof())
        return std::optional<DireitosCartao::Portador> {};
    // A null level or department leaves the member as Portador initialises it, instead of
    // converting the null to a number.
    DireitosCartao::Portador p;
    if (!r.nulo(QStringLiteral("NivelDeAcesso")))
        p.nivel = static_cast<qint32>(r.inteiro(QStringLiteral("NivelDeAcesso")));
    if (!r.nulo(QStringLiteral("COD_DEPARTAMENTO")))
        p.departamento = static_cast<qint32>(r.inteiro(QStringLiteral("COD_DEPARTAMENTO")));
    return std::optional<DireitosCartao::Portador> { p };
}

// Decides by the session's level and department against those of the employee holding the card, if
// there is one. A failed lookup refuses as well. The message is shown here, so callers only have
// to return; recusa is the text for a refusal by the rules.
bool CadastroCartoes::Permitir(Operacao operacao, const QString &codigoDeBarras, qint32 recusa)
{
    const auto portador = PortadorFuncionario(codigoDeBarras);
    if (!portador.ok()) {
        MostrarErroBanco(portador.erro());
        return false;
    }
    const auto &sessao = m_contexto.Sessao();
    if (DireitosCartao::Permitido(
            operacao, sessao.NivelDeAcesso, sessao.CodDepartamento, *portador))
        return true;
    MensagemCadastro(recusa, modGlobal::vbCritical, kTituloCartoes);
    return false;
}

// The join goes through Funcionarios, so a card held by a visitor answers false even though its
// COD_PESSOA is filled.
ResultadoBanco<bool> CadastroCartoes::FuncionarioComCartao(const QString &numero)
{
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT Funcionarios.COD_PESSOA FROM Funcionarios INNER JOIN Cartoes ON "
                       "Cartoes.COD_PESSOA = Funcionarios.COD_PESSOA "
                       "WHERE Cartoes.NUM_CARTAO = ?"),
        { numero });
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

// The field to return to is recorded before the message is shown, so it is already set when the
// operator closes the box.
void CadastroCartoes::Recusar(qint32 texto, Foco foco)
{
    m_foco = foco;
    MensagemCadastro(texto, modGlobal::vbCritical, kTituloCartoes);
}

// The checks run from the typed values to the operator's rights and then to the templates, and
// each refusal shows its own message. The buffer gets its final form only after all of them have
// passed.
void CadastroCartoes::BeforeUpdate(bool &cancelar)
{
    // Refused from the start, so that no early return below lets the save through.
    cancelar = true;
    // Every mode other than EmEdicao counts as a new card. Its stored row is an empty map, which
    // the checks below take as nothing stored.
    const bool novo = m_bar.Registros().modo() != ConjuntoRegistros::EmEdicao;
    const QVariantMap armazenada = novo ? QVariantMap {} : m_bar.Registros().atual();

    const QString cartao = modPortarisClientGlobal::SomenteDigitos(m_bar.Campo(NumCartao));
    // The digits go back into the buffer before they are judged, so a refused edit goes on with
    // the value that was checked.
    m_bar.DefinirCampo(NumCartao, cartao);
    if (!NumeroValido(cartao)) {
        Recusar(kCartaoInvalido, Foco::Cartao);
        return;
    }
    const QString codigo = modPortarisClientGlobal::SomenteDigitos(m_bar.Campo(CodigoDeBarras));
    m_bar.DefinirCampo(CodigoDeBarras, codigo);
    if (!NumeroValido(codigo)) {
        Recusar(kCodigoInvalido, Foco::Codigo);
        return;
    }

    // The stored mark counts as well as the new one: clearing Offline on a card that had it also
    // takes level 0.
    const bool offlineArmazenado = ConjuntoRegistros::valor(armazenada, Offline).toBool();
    if (m_bar.Campo(Offline).toBool() || offlineArmazenado) {
        if (Nivel() != 0) {
            m_foco = Foco::Offline;
            AvisoCadastro(Texto(kSoAdministradorOffline), modGlobal::vbExclamation, kTituloCartoes);
            return;
        }
        // The row still carries its old number while the key is being changed, so that is the one
        // to search by: for 123 retyped as 456 the query asks about 123. A new card has only the
        // typed number, taken without its leading zeros.
        QString numero = CampoTexto(armazenada, NumCartao);
        if (numero.isEmpty())
            numero = modPortarisClientGlobal::RemoverZerosEsquerda(cartao);
        auto r = m_contexto.Conexao().consultar(
            QStringLiteral("SELECT COUNT(*) AS nCartoes FROM Cartoes WHERE NUM_CARTAO = ? "
                           "AND COD_PESSOA IS NOT NULL"),
            { numero });
        if (!r.ok()) {
            MostrarErroBanco(r.erro());
            return;
        }
        r.primeiro();
        if (r.inteiro(QStringLiteral("nCartoes")) > 0) {
            m_foco = Foco::Offline;
            AvisoCadastro(Texto(kOfflineComPessoa), modGlobal::vbExclamation, kTituloCartoes);
            return;
        }
    } else if (const QString armazenado = CampoTexto(armazenada, CodigoDeBarras);
               !armazenado.isEmpty()) {
        // Reached only by a card that already has a stored code. Rights are judged by that code,
        // because the typed one may belong to no card yet. Permitir leaves m_foco alone, so it is
        // set beforehand.
        m_foco = Foco::Cartao;
        if (!Permitir(Operacao::Gravar, armazenado, kSemAlteracao))
            return;
    }

    // A template bound since the edit began (at another station) locks the
    // code as well: the refusal says why rather than the database's words.
    if (const QString armazenado = CampoTexto(armazenada, CodigoDeBarras); !novo
        && !m_codigoBloqueado && !armazenado.isEmpty() && codigo != armazenado
        && modPortarisClientGlobal::RemoverZerosEsquerda(codigo) != armazenado) {
        // The typed code was compared both as it stands and without leading zeros, so 00123 typed
        // over a stored 123 is no change and does not get here.
        const auto comDigital = CodigoPossuiDigital(armazenado);
        if (!comDigital.ok()) {
            MostrarErroBanco(comDigital.erro());
            return;
        }
        if (*comDigital) {
            // From now on the code counts as locked: another attempt to save skips this check and
            // writes the stored code back.
            m_codigoBloqueado = true;
            Recusar(kCodigoComDigital, Foco::Codigo);
            return;
        }
    }

    // What is written: without leading zeros; a locked bar code as stored.
    m_bar.DefinirCampo(NumCartao, modPortarisClientGlobal::RemoverZerosEsquerda(cartao));
    // The lock has no effect on a new card, which has no stored code to restore.
    if (m_codigoBloqueado && !novo)
        m_bar.DefinirCampo(CodigoDeBarras, ConjuntoRegistros::valor(armazenada, CodigoDeBarras));
    else
        m_bar.DefinirCampo(CodigoDeBarras, modPortarisClientGlobal::RemoverZerosEsquerda(codigo));
    cancelar = false;
}

ErroBanco CadastroCartoes::GravarAntes(ContextoAntesGravacao &contexto)
{
    // The removal goes to the user the terminals know now: the card is
    // looked up by its number before the row changes, so a new card queues
    // nothing.
    if (!ConjuntoRegistros::valor(contexto.registro, DarBaixaColuna).toBool())
        return {};
    // The queue works on the connection it is handed, so the queued removal is undone if the save
    // is rolled back.
    return FilaTemplates(contexto.conexao)
        .EnfileirarExclusaoHamster(CampoTexto(contexto.registro, NumCartao))
        .erro;
}

void CadastroCartoes::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // The edit goes on after a failed save, and templates may have been bound meanwhile, so the
    // lock is worked out again from the code in the buffer.
    const auto r = CodigoPossuiDigital(m_bar.Campo(CodigoDeBarras).toString());
    m_codigoBloqueado = r.ok() && *r;
    // A duplicate arrives either as the engine's uniqueness error or with the refusing column
    // named in colunaUnica. Other errors leave tratado as it came.
    if (erro.erro.tipo == platform::database::TipoErro::Unicidade || !erro.colunaUnica.isEmpty()) {
        MensagemCadastro(kJaExiste, modGlobal::vbCritical, kTituloCartoes);
        tratado = true;
    }
}

// The question comes first and the refusals after it, each returning with cancelar still true.
// Answering yes is therefore not enough for the delete to go ahead.
void CadastroCartoes::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    cancelar = true;
    // This covers any holder. After a yes a visitor's card may still be deleted, while an
    // employee's is refused further down. The default button is No.
    if (!Nulo(ConjuntoRegistros::valor(linha, CodPessoaCartao))) {
        const qint32 botoes
            = modGlobal::vbYesNo | modGlobal::vbExclamation | modGlobal::vbDefaultButton2;
        if (modGlobal::ExibirMensagem(Texto(kEmUso), botoes, QString()) != modGlobal::vbYes)
            return;
    }
    if (ConjuntoRegistros::valor(linha, Offline).toBool() && Nivel() != 0) {
        AvisoCadastro(Texto(kSoAdministradorOffline), modGlobal::vbExclamation, kTituloCartoes);
        return;
    }
    if (!Permitir(Operacao::Excluir, CampoTexto(linha, CodigoDeBarras), kSemExclusao))
        return;
    // The two remaining checks search by the card's number, not by its bar code.
    const QString numero = CampoTexto(linha, NumCartao);
    const auto funcionario = FuncionarioComCartao(numero);
    if (!funcionario.ok()) {
        MostrarErroBanco(funcionario.erro());
        return;
    }
    if (*funcionario) {
        MensagemCadastro(kDeFuncionario, modGlobal::vbCritical, kTituloCartoes);
        return;
    }
    // The access records a terminal kept offline would go with the card.
    auto b = m_contexto.Conexao().consultar(
        platform::database::Dialeto::comLimite(
            QStringLiteral("SELECT NumeroCartao FROM BilhetesOffline WHERE NumeroCartao = ?"), 1),
        { numero });
    if (!b.ok()) {
        MostrarErroBanco(b.erro());
        return;
    }
    // Refusing here gives the operator the reason before the delete's transaction begins.
    if (!b.vazio()) {
        MensagemCadastro(kComBilhetesOffline, modGlobal::vbCritical, kTituloCartoes);
        return;
    }
    cancelar = false;
}

// Runs ahead of the card's DELETE, while the templates can still be found by the card's number.
ErroBanco CadastroCartoes::ExcluirAntes(ContextoExclusao &contexto)
{
    // Stored templates outlive their card: unbound, they neither go with it
    // nor hold it.
    return FilaTemplates(contexto.conexao)
        .DesvincularCartaoUsuariosBio(CampoTexto(contexto.linha, NumCartao))
        .erro;
}

void CadastroCartoes::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    // Access records that arrive after BeforeDelete has looked are caught by the delete itself,
    // and the operator reads the same text. The table's name is compared without regard to case.
    if (erro.tabelasReferentes.contains(TabelaBilhetesOffline, Qt::CaseInsensitive)) {
        MensagemCadastro(kComBilhetesOffline, modGlobal::vbCritical, kTituloCartoes);
        tratado = true;
    }
}

// Takes the card back from its holder and answers true only when that was carried out; a refusal,
// a no or a failed operation all give false.
bool CadastroCartoes::DarBaixa()
{
    if (!m_posse.darBaixaVisivel || m_bar.Editando() || !m_bar.Registros().temAtual())
        return false;
    // Level 4 is tested here too, since this method does not rely on DarBaixaHabilitado having
    // been asked.
    if (Nivel() == 4) {
        MensagemCadastro(kSemAlteracao, modGlobal::vbCritical, kTituloCartoes);
        return false;
    }
    // Copied before the operation starts: the lambda holds it by reference and uses it for every
    // statement.
    const QString numero = m_bar.Campo(NumCartao).toString();
    const auto funcionario = FuncionarioComCartao(numero);
    if (!funcionario.ok()) {
        MostrarErroBanco(funcionario.erro());
        return false;
    }
    // Both conditions are needed: with the integration on, a visitor's card can still be taken
    // back here.
    if (*funcionario && m_contexto.GerenciadorRepHabilitado()) {
        modGlobal::ExibirMensagem(Texto(kIntegracaoAtiva), modGlobal::vbCritical, QString());
        return false;
    }
    // Taking a card back cannot be undone: Enter alone must not confirm it.
    if (Perguntar(Texto(kPerguntaDarBaixa),
            modGlobal::vbYesNo | modGlobal::vbQuestion | modGlobal::vbDefaultButton2,
            Texto(kTituloCartoes))
        != modGlobal::vbYes)
        return false;
    // The rights are looked up while the row still names its person; once COD_PESSOA is cleared,
    // the join would find no holder.
    if (!Permitir(Operacao::DarBaixa, m_bar.Campo(CodigoDeBarras).toString(), kSemAlteracao))
        return false;
    // An error returned from any step makes the whole operation fail, so the card does not lose
    // its holder while its removals stay unqueued.
    const bool feito = m_bar.OperarRegistroAtual([&numero](ContextoOperacao &c) -> ErroBanco {
        const auto e = c.conexao.executar(
            QStringLiteral("UPDATE Cartoes SET COD_PESSOA = NULL WHERE NUM_CARTAO = ?"),
            { numero });
        if (!e.ok())
            return e.erro;
        FilaTemplates fila(c.conexao);
        // The three template families are queued through member pointers with the same arguments,
        // and the first failure skips the rest. Incluir is passed explicitly, whereas GravarAntes
        // leaves that argument out.
        for (auto enfileirar :
            { &FilaTemplates::EnfileirarExclusaoHamster, &FilaTemplates::EnfileirarExclusaoCama,
                &FilaTemplates::EnfileirarExclusaoSagem }) {
            if (const auto r
                = (fila.*enfileirar)(numero, FilaTemplates::CartoesSemDigital::Incluir);
                !r.ok())
                return r.erro;
        }
        // Unbinding comes last, so the templates are still tied to the card while their removals
        // are being queued.
        return fila.DesvincularCartaoUsuariosBio(numero).erro;
    });
    if (!feito)
        return false;
    // A provisional borrower is still shown by the next reading of the card.
    SemPortador();
    return true;
}
