/*
 * Runs the company register: it checks a company, stores it with its links to employers of the REP
 * manager, and then brings the manager's database into step. EmpresasRep is the state shared along
 * the way: Read fills it, the window replaces or shortens it, and GravarDependentes writes it out
 * as the company's links. BeforeUpdate only decides and records the refused field, GravarAntes and
 * GravarDependentes take part in the save, and AfterUpdate starts the synchronisation.
 * GerenciadorAtivo decides whether the links are read and saved and whether the manager is
 * contacted.
 */
#include "CadastroEmpresas.h"

#include "ApoioCadastro.h"
#include "CCadastroGerenciadorRep.h"
#include "ConjuntoRegistros.h"
#include "IContextoRep.h"
#include "modInternacional.h"

#include <Conexao.h>
#include <Registros.h>

#include <shared/modGlobal.h>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloEmpresas = 601;
constexpr qint32 kRazaoSocialInvalida = 615;
constexpr qint32 kCNPJRepetido = 616;
constexpr qint32 kUsadaPorDepartamento = 617;
constexpr qint32 kRazaoSocialRepetida = 618;
constexpr qint32 kProcuraRazaoSocial = 619;
constexpr qint32 kProcuraCNPJ = 620;
constexpr qint32 kSemCpfResponsavelEmpresa = 13773;
constexpr qint32 kSincronizacaoIncompleta = 3612;

const QString CodEmpresa = QStringLiteral("COD_EMPRESA");
// The corporate name is held in the column Descricao, which is why the checks of
// CadastroPorDescricao apply to it.
const QString RazaoSocial = QStringLiteral("Descricao");
const QString ColunaCNPJ = QStringLiteral("CNPJ");

} // namespace

// Whether the REP manager is enabled is noted once here, and GerenciadorAtivo compares against it
// for as long as the object lives.
CadastroEmpresas::CadastroEmpresas(IContextoRep &contexto, CVelBarCadastro &bar)
    : CadastroPorDescricao(contexto, bar,
        { kTituloEmpresas, kProcuraRazaoSocial, kRazaoSocialInvalida, kRazaoSocialRepetida, false,
            modGlobal::vbExclamation })
    , m_contextoRep(contexto)
    , m_comGerenciador(contexto.GerenciadorRepHabilitado())
{ }

bool CadastroEmpresas::GerenciadorAtivo() const
{
    // Both must hold: enabled when the register was created and enabled now. Enabling it later
    // does not wake an open register, whose empty EmpresasRep would otherwise replace the stored
    // links on the next save.
    return m_comGerenciador && m_contextoRep.GerenciadorRepHabilitado();
}

qint32 CadastroEmpresas::CodigoAtual() const
{
    const QVariant cod = m_bar.Campo(CodEmpresa);
    // A Null code, as in a company not yet stored, becomes 0.
    return cod.isNull() ? 0 : static_cast<qint32>(cod.toLongLong());
}

void CadastroEmpresas::CarregarEmpresasRep()
{
    // Cleared before the test, so that the previous company's links do not remain when the manager
    // is inactive.
    EmpresasRep.clear();
    if (!GerenciadorAtivo())
        return;
    const EmpregadoresRep::Lista lista = EmpregadoresRep::Carregar(m_contextoRep, CodigoAtual());
    EmpresasRep = EmpregadoresRep::Marcados(lista.empregadores);
    if (!lista.lida || !lista.erro.ok())
        modGlobal::ExibirMensagem(
            QStringLiteral("Não foi possível carregar as empresas do Gerenciador"), 0, QString());
}

void CadastroEmpresas::DefinirEmpresasRep(const QList<EmpregadoresRep::Empregador> &escolhidos)
{
    EmpresasRep = escolhidos;
}

void CadastroEmpresas::RemoverEmpresaRep(int linha)
{
    // A row outside the list, -1 included, changes nothing.
    if (linha >= 0 && linha < EmpresasRep.size())
        EmpresasRep.removeAt(linha);
}

void CadastroEmpresas::Read()
{
    CadastroPorDescricao::Read();
    CarregarEmpresasRep();
}

void CadastroEmpresas::Clear()
{
    CadastroPorDescricao::Clear();
    EmpresasRep.clear();
}

void CadastroEmpresas::OnAddNewClick()
{
    CadastroPorDescricao::OnAddNewClick();
    // Without this the links of the company shown before would be saved with the new one.
    EmpresasRep.clear();
}

DescricaoCadastro CadastroEmpresas::Descricao(IContextoRep &contexto)
{
    Q_UNUSED(contexto);
    DescricaoCadastro d { QStringLiteral("Empresas"), CodEmpresa, RazaoSocial,
        { RazaoSocial, ColunaCNPJ, QStringLiteral("Endereco"), QStringLiteral("CEP"),
            QStringLiteral("Complemento"), QStringLiteral("Cidade"), QStringLiteral("UF"),
            QStringLiteral("Telefone"), QStringLiteral("Telefone2"), QStringLiteral("Fax"),
            QStringLiteral("Contato"), QStringLiteral("Email"), QStringLiteral("Observacao") } };
    // Neither column has a unique index on either engine: the bar counts
    // the other rows inside the save, so that two stations cannot both
    // store the same name or CNPJ. A Null CNPJ is never compared.
    d.unicas = { RazaoSocial, ColunaCNPJ };
    return d;
}

ErroBanco CadastroEmpresas::Abrir()
{
    // The corporate name's search first, then the CNPJ's.
    const auto erro = CadastroPorDescricao::Abrir();
    // The search is added whether or not the opening succeeded; the caller gets the result of the
    // opening.
    m_bar.AdicionaProcura(ColunaCNPJ, modInternacional::CarregarTexto(kProcuraCNPJ));
    return erro;
}

void CadastroEmpresas::BeforeUpdate(bool &cancelar)
{
    // m_recusado is set ahead of each check, so an early return leaves it naming the field to go
    // to. Only the end of the method resets it to Nenhum.
    m_recusado = Campo::Descricao;
    // The name as typed: blanks alone pass, and are stored as an empty
    // text.
    bool semNome = false;
    // The base's verdict goes into a variable of its own, because cancelar is set to true right
    // after as the default. Each early return therefore refuses the save, and only the last line
    // lifts the refusal.
    CadastroPorDescricao::BeforeUpdate(semNome);
    cancelar = true;
    if (semNome)
        return;
    const QVariant cnpj = m_bar.Campo(ColunaCNPJ);
    // The CNPJ is optional: Null or blanks skip the search for a duplicate. Otherwise it is
    // compared as typed, without trimming.
    if (!cnpj.isNull() && !cnpj.toString().trimmed().isEmpty()) {
        m_recusado = Campo::CNPJ;
        if (CNPJRepetido(cnpj.toString()))
            return;
    }
    // While the manager is active, no company is saved until the manager has the CPF of a
    // responsible person. That CPF is not among this register's columns, and the refusal points to
    // the CNPJ field.
    if (GerenciadorAtivo()
        && m_contextoRep.GerenciadorRep().GetCpfResponsavel().trimmed().isEmpty()) {
        m_recusado = Campo::CNPJ;
        Mensagem(kSemCpfResponsavelEmpresa, modGlobal::vbExclamation);
        return;
    }
    m_recusado = Campo::Nenhum;
    cancelar = false;
}

bool CadastroEmpresas::CNPJRepetido(const QString &cnpj)
{
    // A new company has no code yet and is compared with every company.
    const QVariant proprio = m_bar.Campo(CodEmpresa);
    auto r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT COUNT(COD_EMPRESA) FROM Empresas WHERE COD_EMPRESA <> ? "
                       "AND CNPJ = ?"),
        { proprio.isNull() ? 0 : proprio.toLongLong(), cnpj });
    // A query that fails counts as a repeated CNPJ: the database error is shown and the save is
    // refused, since uniqueness could not be established.
    if (!r.ok()) {
        MostrarErroBanco(r.erro());
        return true;
    }
    r.primeiro();
    if (r.valor(0).toLongLong() == 0)
        return false;
    Mensagem(kCNPJRepetido, modGlobal::vbExclamation);
    return true;
}

ErroBanco CadastroEmpresas::GravarAntes(ContextoAntesGravacao &contexto)
{
    // Checked as typed, stored trimmed.
    contexto.registro.insert(
        RazaoSocial, ConjuntoRegistros::valor(contexto.registro, RazaoSocial).toString().trimmed());
    return {};
}

ErroBanco CadastroEmpresas::GravarDependentes(ContextoGravacao &contexto)
{
    // Returns before the DELETE, so links already stored survive a save made while the manager is
    // inactive.
    if (!GerenciadorAtivo())
        return {};
    // The grid is the company's links: rewritten whole with the company.
    const qint64 cod = contexto.chave.toLongLong();
    auto r = contexto.conexao.executar(
        QStringLiteral("DELETE FROM EmpresaEmpregadorREP WHERE Cod_Empresa = ?"), { cod });
    // r carries the outcome from statement to statement. A failed DELETE inserts nothing, the
    // first failed INSERT ends the loop, and that error is what the save receives.
    for (const auto &e : EmpresasRep) {
        if (!r.ok())
            break;
        r = contexto.conexao.executar(
            QStringLiteral("INSERT INTO EmpresaEmpregadorREP (Cod_Empresa, EmpregadorId, "
                           "Cnpj_Cpf_EmpregadorId) VALUES (?, ?, ?)"),
            { cod, e.empregadorId, e.documento });
    }
    return r.erro;
}

void CadastroEmpresas::AfterUpdate()
{
    CadastroPorDescricao::AfterUpdate();
    // The company is already stored at this point, so a failure in the synchronisation is only
    // reported and does not undo the save.
    if (GerenciadorAtivo())
        SincronizarGerenciador(CodigoAtual());
}

// Reads employees, links and cards from the program's own database and applies the changes through
// CCadastroGerenciadorRep. The order is: stop the sending in progress, register each employee,
// queue the employees for each linked employer, check the templates of each card, and last
// synchronise the pending templates. Errors and notices gather in total and are shown after the
// manager's connection has been closed.
void CadastroEmpresas::SincronizarGerenciador(qint32 codEmpresa)
{
    platform::database::Conexao &principal = m_contexto.Conexao();
    // The company's employees that have time-clock data, with their PIS.
    platform::database::Registros funcionarios = principal.consultar(
        QStringLiteral("SELECT FuncionariosIntegracao.COD_PESSOA, FuncionariosIntegracao.PIS FROM "
                       "((FuncionariosIntegracao INNER JOIN Funcionarios ON "
                       "FuncionariosIntegracao.COD_PESSOA = Funcionarios.COD_PESSOA) "
                       "INNER JOIN Departamentos ON Departamentos.COD_DEPARTAMENTO = "
                       "Funcionarios.COD_DEPARTAMENTO) WHERE Departamentos.COD_EMPRESA = ? "
                       "ORDER BY FuncionariosIntegracao.COD_PESSOA"),
        { codEmpresa });
    // The links are read back from the table and not taken from EmpresasRep, so the
    // synchronisation follows what was stored.
    platform::database::Registros vinculos = principal.consultar(
        QStringLiteral("SELECT EmpregadorId FROM EmpresaEmpregadorREP WHERE Cod_Empresa = ?"),
        { codEmpresa });
    CCadastroGerenciadorRep rep(m_contextoRep);
    CCadastroGerenciadorRep::Resultado total;
    // Both results are checked before the transaction begins, so a failed read leaves the
    // manager's data untouched.
    if (!funcionarios.ok() || !vinculos.ok()) {
        total.erro = !funcionarios.ok() ? funcionarios.erro() : vinculos.erro();
    } else {
        // One transaction on the REP manager's database: undone whole when a
        // step fails, so that a retried save starts from what was there.
        total = rep.NumaTransacao([&]() {
            // Wraps each step: its notices are added to those collected so far, its error replaces
            // the last one, and true means stop. Two steps with one and two notices leave three in
            // total, and notices from before a failure are still shown.
            const auto falhou = [&total](CCadastroGerenciadorRep::Resultado r) {
                total.avisos += r.avisos;
                total.erro = r.erro;
                return !r.ok();
            };
            if (falhou(rep.PararEnvioRepProcessando(codEmpresa)))
                return total;
            // The same result is walked again further down for the cards, so each pass starts with
            // primeiro().
            for (funcionarios.primeiro(); !funcionarios.eof(); funcionarios.proximo()) {
                if (falhou(rep.CadastraGerenciadorRep(
                        codEmpresa, funcionarios.inteiro(QStringLiteral("COD_PESSOA")), true)))
                    return total;
            }
            // Takes no employer, so it runs once ahead of the loop, and only when the company has
            // at least one link.
            if (!vinculos.vazio() && falhou(rep.ApagarEnviaRep()))
                return total;
            for (vinculos.primeiro(); !vinculos.eof(); vinculos.proximo()) {
                const auto empregador
                    = static_cast<qint32>(vinculos.inteiro(QStringLiteral("EmpregadorId")));
                // The || fixes the order: the log is cleared first, and the employees are not sent
                // if that fails.
                if (falhou(rep.ApagaLogEmpregados(empregador))
                    || falhou(rep.EnviaRepEmpregados(empregador)))
                    return total;
            }
            for (funcionarios.primeiro(); !funcionarios.eof(); funcionarios.proximo()) {
                // One query per employee, on the program's database and so outside the manager's
                // transaction. Only the first row is used, and an employee without a card is
                // passed over.
                const auto cartao = principal.consultar(
                    QStringLiteral("SELECT NUM_CARTAO FROM Cartoes WHERE COD_PESSOA = ?"),
                    { funcionarios.inteiro(QStringLiteral("COD_PESSOA")) });
                // This query is no step of rep and does not pass through falhou, so the result is
                // built by hand to keep the notices gathered so far. The same goes for the query
                // on pending templates below.
                if (!cartao.ok())
                    return CCadastroGerenciadorRep::Resultado { cartao.erro(), total.avisos };
                // A Null PIS is handed on as an empty text.
                if (!cartao.eof()
                    && falhou(
                        rep.VerificaTemplate(cartao.texto(QStringLiteral("NUM_CARTAO")), codEmpresa,
                            funcionarios.nulo(QStringLiteral("PIS"))
                                ? QString()
                                : funcionarios.texto(QStringLiteral("PIS")),
                            true)))
                    return total;
            }
            // Every clock with template inclusions pending, other companies'
            // included.
            platform::database::Conexao *link = m_contextoRep.GerenciadorRep().Connection();
            // Without a connection the pending templates are left out and the result of the
            // earlier steps is returned as it stands.
            if (!link)
                return total;
            // The grouping gives one row per clock, employer and template type: 30 pending
            // inclusions of one type at one clock lead to a single call below.
            auto pendentes = link->consultar(QStringLiteral(
                "SELECT TemplatesEnvioREP.Rep, Rep.EmpregadorId, TemplatesEnvioREP.TipoTemplate "
                "FROM TemplatesEnvioREP INNER JOIN Rep ON Rep.RepId = TemplatesEnvioREP.Rep "
                "WHERE TemplatesEnvioREP.Acao = 'I' GROUP BY TemplatesEnvioREP.Rep, "
                "Rep.EmpregadorId, TemplatesEnvioREP.TipoTemplate"));
            if (!pendentes.ok())
                return CCadastroGerenciadorRep::Resultado { pendentes.erro(), total.avisos };
            for (; !pendentes.eof(); pendentes.proximo()) {
                if (falhou(rep.SincronizaEnvioRepTemplates(
                        static_cast<qint32>(pendentes.inteiro(QStringLiteral("EmpregadorId"))),
                        pendentes.inteiro(QStringLiteral("Rep")),
                        static_cast<qint32>(pendentes.inteiro(QStringLiteral("TipoTemplate"))))))
                    return total;
            }
            return total;
        });
    }
    // Reached on success and on failure alike, and placed before the messages so that the
    // connection is not held while a box waits for the operator.
    m_contextoRep.GerenciadorRep().FechaConexao();
    // A notice with a text number is shown in the run's language; number 0 means its own descricao
    // is shown instead.
    for (const auto &a : total.avisos)
        modGlobal::ExibirMensagem(a.texto ? modInternacional::CarregarTexto(a.texto) : a.descricao,
            a.critico ? modGlobal::vbCritical : modGlobal::vbInformation, std::nullopt,
            modInternacional::CarregarTexto(kTituloEmpresas), -1);
    // The company stays saved; a database that could not be opened has said
    // so itself.
    if (!total.ok() && m_contextoRep.GerenciadorRepHabilitado())
        modGlobal::ExibirMensagem(modInternacional::CarregarTexto(kSincronizacaoIncompleta),
            modGlobal::vbExclamation, modGlobal::Erro { 0, total.erro.mensagem },
            modInternacional::CarregarTexto(kTituloEmpresas), -1);
}

void CadastroEmpresas::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // Another station stored the same CNPJ since the check before the
    // question.
    if (erro.colunaUnica.compare(ColunaCNPJ, Qt::CaseInsensitive) == 0) {
        m_recusado = Campo::CNPJ;
        Mensagem(kCNPJRepetido, modGlobal::vbExclamation);
        tratado = true;
        return;
    }
    // Any other error is left to the base class, with the name as the field to go to.
    m_recusado = Campo::Descricao;
    CadastroPorDescricao::OnUpdateError(erro, tratado);
}

void CadastroEmpresas::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    Q_UNUSED(cancelar);
    m_codEmpresa = static_cast<qint32>(ConjuntoRegistros::valor(linha, CodEmpresa).toLongLong());
}

// Does not ask GerenciadorAtivo, so the links are removed even while the manager is disabled. The
// code comes from the deleted row in contexto, and the error goes back to the delete.
ErroBanco CadastroEmpresas::ExcluirDepois(ContextoExclusao &contexto)
{
    // The links have no foreign key: they go with the company, or stay
    // with it when the delete fails.
    return contexto.conexao
        .executar(QStringLiteral("DELETE FROM EmpresaEmpregadorREP WHERE Cod_Empresa = ?"),
            { ConjuntoRegistros::valor(contexto.linha, CodEmpresa).toLongLong() })
        .erro;
}

void CadastroEmpresas::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    // Only a refusal caused by departments gets its own message; for other errors tratado is left
    // as the caller set it.
    if (!erro.tabelasReferentes.contains(QStringLiteral("Departamentos"), Qt::CaseInsensitive))
        return;
    Mensagem(kUsadaPorDepartamento, modGlobal::vbCritical);
    tratado = true;
}
