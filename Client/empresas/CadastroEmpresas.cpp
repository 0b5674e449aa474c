#include "CadastroEmpresas.h"

#include "ApoioCadastro.h"
#include "ConjuntoRegistros.h"
#include "ContextoCliente.h"
#include "modInternacional.h"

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

const QString CodEmpresa = QStringLiteral("COD_EMPRESA");
const QString RazaoSocial = QStringLiteral("Descricao");
const QString ColunaCNPJ = QStringLiteral("CNPJ");

} // namespace

CadastroEmpresas::CadastroEmpresas(ContextoCliente &contexto, CVelBarCadastro &bar)
    : CadastroPorDescricao(contexto, bar,
        { kTituloEmpresas, kProcuraRazaoSocial, kRazaoSocialInvalida, kRazaoSocialRepetida, false,
            modGlobal::vbExclamation })
{ }

DescricaoCadastro CadastroEmpresas::Descricao(ContextoCliente &contexto)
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
    m_bar.AdicionaProcura(ColunaCNPJ, modInternacional::CarregarTexto(kProcuraCNPJ));
    return erro;
}

void CadastroEmpresas::BeforeUpdate(bool &cancelar)
{
    m_recusado = Campo::Descricao;
    // The name as typed: blanks alone pass, and are stored as an empty
    // text.
    bool semNome = false;
    CadastroPorDescricao::BeforeUpdate(semNome);
    cancelar = true;
    if (semNome)
        return;
    const QVariant cnpj = m_bar.Campo(ColunaCNPJ);
    if (!cnpj.isNull() && !cnpj.toString().trimmed().isEmpty()) {
        m_recusado = Campo::CNPJ;
        if (CNPJRepetido(cnpj.toString()))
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
    m_recusado = Campo::Descricao;
    CadastroPorDescricao::OnUpdateError(erro, tratado);
}

void CadastroEmpresas::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    Q_UNUSED(cancelar);
    m_codEmpresa = static_cast<qint32>(ConjuntoRegistros::valor(linha, CodEmpresa).toLongLong());
}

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
    if (!erro.tabelasReferentes.contains(QStringLiteral("Departamentos"), Qt::CaseInsensitive))
        return;
    Mensagem(kUsadaPorDepartamento, modGlobal::vbCritical);
    tratado = true;
}
