/*
 * Keeps a location's two child lists, the operators in a grid and the addresses in a change
 * buffer, alongside the row shown by the bar. Reading a row fills both lists, edits change them
 * only in memory, and GravarDependentes writes them under the key of the row being saved. The
 * operators are replaced as a whole at each save, while the addresses are written by difference,
 * or all deleted when the notification box is off.
 */
#include "CadastroLocaisDeAcesso.h"

#include "ApoioCadastro.h"
#include "IContextoCadastro.h"
#include "Registros.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <QSet>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTitulo = 1601;
constexpr qint32 kOperadorInvalido = 1605;
constexpr qint32 kDescricaoInvalida = 1606;
constexpr qint32 kUsadoPorZarvo = 1607;
constexpr qint32 kUsadoPorPerfil = 1608;
constexpr qint32 kDescricaoRepetida = 1609;
constexpr qint32 kOperador = 1610;
constexpr qint32 kProcuraDescricao = 1611;
constexpr qint32 kEmailRepetido = 1618;
constexpr qint32 kEmailLongo = 1619;
constexpr qint32 kEmailInvalido = 13749;
// Compared with QString::size, so 100 characters pass and 101 are refused.
constexpr int kTamanhoEmail = 100;

const QString CodLocal = QStringLiteral("COD_LOCAL");
const QString Nome = QStringLiteral("Nome");
const QString CodPessoa = QStringLiteral("COD_PESSOA");

QString CodigoLocal(const QVariantMap &linha)
{
    return ConjuntoRegistros::valor(linha, CodLocal).toString();
}

} // namespace

CadastroLocaisDeAcesso::CadastroLocaisDeAcesso(IContextoCadastro &contexto, CVelBarCadastro &bar)
    : CadastroPorDescricao(contexto, bar,
        { kTitulo, kProcuraDescricao, kDescricaoInvalida, kDescricaoRepetida, false })
    , m_operadores(
          { { Nome, modInternacional::CarregarTexto(kOperador) }, { CodPessoa, {}, true } }, true)
{
    // The address collection starts with a null connection and must receive one before the first
    // load or save.
    m_emails.Create(contexto.Conexao());
}

DescricaoCadastro CadastroLocaisDeAcesso::Descricao(IContextoCadastro &contexto)
{
    DescricaoCadastro d { QStringLiteral("LocaisDeAcesso"), CodLocal, QStringLiteral("Descricao"),
        { QStringLiteral("Descricao"), QStringLiteral("SolicitarSenha") } };
    d.auditoria = AuditoriaPelaPolitica(
        contexto, &CSecurityPolicy::IsAuditing_LocaisDeAcesso, QStringLiteral("LOCAIS_DE_ACESSO"),
        [](const QVariantMap &l) -> QString {
            return QStringLiteral("INC/ALT LA:") + CodigoLocal(l);
        },
        [](const QVariantMap &l) -> QString { return QStringLiteral("DEL LA:") + CodigoLocal(l); });
    return d;
}

bool CadastroLocaisDeAcesso::isEmail(const QString &email)
{
    if (email.size() < 5)
        return false;
    const qsizetype arroba = email.indexOf(QLatin1Char('@'));
    if (arroba <= 0 || arroba == email.size() - 1 || email.count(QLatin1Char('@')) != 1)
        return false;
    const qsizetype ponto = email.indexOf(QLatin1Char('.'));
    if (ponto <= 0 || ponto == email.size() - 1)
        return false;
    // The first dot may belong to the part before the "@", so a second search starts at the "@".
    // In "ana.b@host" the first dot is at 3 but none follows the "@" at 5, and the address is
    // refused.
    if (email.indexOf(QLatin1Char('.'), arroba) < 0)
        return false;
    const qsizetype pontos = email.indexOf(QStringLiteral(".."));
    if (pontos > arroba)
        return false;
    // The characters as typed: lowering first would let letters outside
    // ASCII through (the Kelvin sign lowers into "k").
    for (const QChar c : email) {
        const char16_t u = c.unicode();
        const bool valido = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z')
            || (u >= u'0' && u <= u'9') || u == u'@' || u == u'.' || u == u'-' || u == u'_';
        if (!valido)
            return false;
    }
    return true;
}

ErroBanco CadastroLocaisDeAcesso::carregar(qint32 codLocal)
{
    // The inner join lists only operators who still have a row in Funcionarios. The addresses are
    // loaded only after this query succeeds, so the first error is the one returned.
    const ErroBanco erro = CarregarFilhos(m_contexto.Conexao(),
        QStringLiteral("SELECT Funcionarios.Nome AS Nome, Funcionarios.COD_PESSOA AS COD_PESSOA "
                       "FROM LocaisDeAcessoPermissoes INNER JOIN Funcionarios ON "
                       "LocaisDeAcessoPermissoes.COD_PESSOA = Funcionarios.COD_PESSOA "
                       "WHERE LocaisDeAcessoPermissoes.COD_LOCAL = ? ORDER BY Funcionarios.Nome"),
        { codLocal }, m_operadores, [](const platform::database::Registros &r) {
            return QVariantMap { { Nome, r.texto(Nome) },
                { CodPessoa, static_cast<qint32>(r.inteiro(CodPessoa)) } };
        });
    return erro.ok() ? m_emails.CarregarEmails(codLocal) : erro;
}

void CadastroLocaisDeAcesso::Read()
{
    m_operadores.Limpar();
    if (const auto erro = carregar(m_bar.Campo(CodLocal).toInt()); !erro.ok())
        MostrarErroBanco(erro);
    // The state of the box is not stored anywhere: it is worked out from the addresses and comes
    // on when at least one is listed.
    EnviarEmail = false;
    for (qint32 p = 1; p <= m_emails.Count(); ++p)
        EnviarEmail = EnviarEmail || m_emails.Listado(p);
}

void CadastroLocaisDeAcesso::Clear()
{
    m_operadores.Limpar();
    m_emails.Limpar();
    EnviarEmail = false;
}

void CadastroLocaisDeAcesso::OnAddNewClick()
{
    // A new location asks for no password until the box is ticked.
    m_bar.DefinirCampo(QStringLiteral("SolicitarSenha"), false);
}

// Changes only the grid: the insertion row adds a line and another row is replaced in place. The
// same operator may be confirmed twice here, because repeats are dropped at the save.
qint32 CadastroLocaisDeAcesso::ConfirmarOperador(
    int linha, std::optional<qint32> codPessoa, const QString &nome)
{
    if (!codPessoa) {
        Mensagem(kOperadorInvalido, modGlobal::vbCritical);
        return kOperadorInvalido;
    }
    const QVariantMap valores { { Nome, nome }, { CodPessoa, *codPessoa } };
    if (m_operadores.LinhaDeInsercao(linha))
        m_operadores.Adicionar(valores);
    else
        m_operadores.Alterar(linha, valores);
    return 0;
}

void CadastroLocaisDeAcesso::ExcluirOperador(int linha)
{
    m_operadores.Remover(linha);
}

qint32 CadastroLocaisDeAcesso::IncluirEmail(const QString &digitado)
{
    const QString email = digitado.trimmed();
    if (email.isEmpty())
        return 0;
    const QString titulo = modInternacional::CarregarTexto(kTitulo);
    qint32 recusa = 0;
    QString texto;
    qint32 posicao = 0;
    // The order of the tests matters: the last condition is the one that adds the address, so it
    // is reached only when length and form have passed.
    if (email.size() > kTamanhoEmail) {
        recusa = kEmailLongo;
        texto = modInternacional::CarregarTextoParametros(
            kEmailLongo, { QStringLiteral("|1"), QString::number(kTamanhoEmail) });
    } else if (!isEmail(email)) {
        recusa = kEmailInvalido;
    } else if (!m_emails.IncluirEmail(email, posicao)) {
        recusa = kEmailRepetido;
    }
    // Only the length refusal prepares its own text, with "|1" replaced by 100; the others leave
    // texto empty and are loaded by their number.
    if (recusa != 0)
        modGlobal::ExibirMensagem(texto.isEmpty() ? modInternacional::CarregarTexto(recusa) : texto,
            modGlobal::vbExclamation, titulo);
    return recusa;
}

ErroBanco CadastroLocaisDeAcesso::GravarDependentes(ContextoGravacao &contexto)
{
    const qint32 codLocal = contexto.chave.toInt();
    // An operator listed twice is allowed once.
    QSet<qint32> gravados;
    QList<QVariantList> operadores;
    // Keeps the first of each code in grid order: 4, 9, 4 is written as 4, 9.
    for (const auto &linha : m_operadores.Linhas()) {
        const qint32 cod = linha.value(CodPessoa).toInt();
        if (gravados.contains(cod))
            continue;
        gravados.insert(cod);
        operadores << QVariantList { cod };
    }
    // Deleting the location's rows and inserting the grid's means an operator removed from the
    // grid needs no tracking. An error here returns before the addresses are touched.
    if (auto e = RegravarFilhos(contexto.conexao,
            QStringLiteral("DELETE FROM LocaisDeAcessoPermissoes WHERE COD_LOCAL = ?"),
            QStringLiteral("INSERT INTO LocaisDeAcessoPermissoes (COD_LOCAL, COD_PESSOA) VALUES "
                           "(?, ?)"),
            codLocal, operadores);
        !e.ok())
        return e;
    // With the box off the deletion goes by location in the database, so stored addresses go even
    // if they are still listed in memory, and those just typed are never inserted.
    return EnviarEmail ? m_emails.SalvarAlteracoesEmails(codLocal)
                       : m_emails.ExcluirTodosEmails(codLocal);
}

void CadastroLocaisDeAcesso::AfterUpdate()
{
    // The stored addresses again, with the codes of those just inserted.
    if (const auto erro = m_emails.CarregarEmails(m_bar.Campo(CodLocal).toInt()); !erro.ok())
        MostrarErroBanco(erro);
}

void CadastroLocaisDeAcesso::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    const auto &tabelas = erro.tabelasReferentes;
    // When both tables refer to the location, the text for Zarvos wins because it is tested first.
    // For another table tratado stays as the caller passed it.
    const qint32 texto = tabelas.contains(QStringLiteral("Zarvos"), Qt::CaseInsensitive)
        ? kUsadoPorZarvo
        : tabelas.contains(QStringLiteral("PerfisDeAcessoDados"), Qt::CaseInsensitive)
        ? kUsadoPorPerfil
        : 0;
    if (texto == 0)
        return;
    Mensagem(texto, modGlobal::vbCritical);
    tratado = true;
}
