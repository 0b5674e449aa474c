#include "CadastroDepartamentos.h"

#include <shared/modGlobal.h>

namespace {

constexpr qint32 kTituloDepartamentos = 401;
constexpr qint32 kDescricaoInvalida = 404;
constexpr qint32 kSelecioneEmpresa = 405;
constexpr qint32 kUsadoPorFuncionario = 406;
constexpr qint32 kDescricaoRepetida = 407;
constexpr qint32 kProcuraDescricao = 408;

const QString ColunaDescricao = QStringLiteral("Descricao");
const QString ColunaEmpresa = QStringLiteral("COD_EMPRESA");

} // namespace

CadastroDepartamentos::CadastroDepartamentos(IContextoCadastro &contexto, CVelBarCadastro &bar)
    : CadastroPorDescricao(contexto, bar,
        { kTituloDepartamentos, kProcuraDescricao, kDescricaoInvalida, kDescricaoRepetida, false })
{ }

DescricaoCadastro CadastroDepartamentos::Descricao(IContextoCadastro &contexto)
{
    Q_UNUSED(contexto);
    // Browsed grouped by company code, each company's in the order they
    // were added.
    DescricaoCadastro d { QStringLiteral("Departamentos"), QStringLiteral("COD_DEPARTAMENTO"),
        QStringLiteral("COD_EMPRESA, COD_DEPARTAMENTO"), { ColunaDescricao, ColunaEmpresa } };
    // No unique index holds it on either engine: the bar counts the other
    // rows inside the save.
    d.unicas = { ColunaDescricao };
    return d;
}

void CadastroDepartamentos::BeforeUpdate(bool &cancelar)
{
    m_recusado = Campo::Descricao;
    // Blanks alone are a description, stored with its blanks.
    CadastroPorDescricao::BeforeUpdate(cancelar);
    if (cancelar)
        return;
    if (m_bar.Campo(ColunaEmpresa).isNull()) {
        m_recusado = Campo::Empresa;
        Mensagem(kSelecioneEmpresa, modGlobal::vbCritical);
        cancelar = true;
        return;
    }
    m_recusado = Campo::Nenhum;
}

void CadastroDepartamentos::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    if (!erro.tabelasReferentes.contains(QStringLiteral("Funcionarios"), Qt::CaseInsensitive))
        return;
    Mensagem(kUsadoPorFuncionario, modGlobal::vbCritical);
    tratado = true;
}
