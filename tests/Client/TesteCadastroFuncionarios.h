#pragma once

// The employee register's logic driven through its record bar, over a
// database of the engine under test, and the department, time zone and
// profile its stored employees take.

#include "AmbienteCliente.h"

#include "CVelBarCadastro.h"
#include "CadastroFuncionarios.h"
#include "ContextoCliente.h"

#include <functional>
#include <memory>

namespace teste {

class TesteCadastroFuncionarios : public TesteCliente
{
protected:
    void TearDown() override
    {
        cadastro.reset();
        bar.reset();
        TesteCliente::TearDown();
    }

public:
    // The register open on its bar; its clock, when given, instead of the
    // machine's.
    void abrirCadastro(std::function<QDateTime()> relogio = {})
    {
        bar = std::make_unique<CVelBarCadastro>(
            conexao(), CadastroFuncionarios::Descricao(*contexto));
        cadastro = std::make_unique<CadastroFuncionarios>(*contexto, *bar);
        if (relogio)
            cadastro->Agora = std::move(relogio);
        bar->strOkMessage.clear();
        bar->DefinirFormulario(cadastro.get());
        const auto e = cadastro->Abrir();
        ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
    }

    // A stored employee of the fixture's department, zone and profile.
    void funcionario(qint32 cod, const QString &nome, const QVariantMap &outras = {})
    {
        QVariantMap colunas { { QStringLiteral("Nome"), nome },
            { QStringLiteral("COD_DEPARTAMENTO"), departamento },
            { QStringLiteral("COD_ZT"), zona }, { QStringLiteral("COD_PERFIL"), perfil } };
        colunas.insert(outras);
        funcionarioDeTeste(cod, colunas);
    }
    // The audit trail of the employee register, oldest first.
    QStringList trilha()
    {
        QStringList t;
        auto r = conexao().consultar(
            QStringLiteral("SELECT DescAlt FROM TrilhaAuditoria WHERE TpEvento = ? "
                           "ORDER BY IDAUDITORIA"),
            { QStringLiteral("FUNCIONARIOS") });
        for (r.primeiro(); !r.eof(); r.proximo())
            t << r.valor(0).toString();
        return t;
    }

    qint32 empresa = 0;
    qint32 departamento = 0;
    qint32 zona = 0;
    qint32 perfil = 0;
    std::unique_ptr<CVelBarCadastro> bar;
    std::unique_ptr<CadastroFuncionarios> cadastro;
};

} // namespace teste
