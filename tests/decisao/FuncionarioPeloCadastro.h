#pragma once

// An employee written by the administration program's register logic, for
// tests that read him back as the monitor does.
#include "AmbientePessoa.h"

#include "CVelBarCadastro.h"
#include "CadastroFuncionarios.h"
#include "ContextoCliente.h"
#include "TextosCliente.h"

#include <memory>

// The employee register's logic over the database, through its record bar.
struct RegistroFuncionarios
{
    explicit RegistroFuncionarios(platform::database::Conexao &conexao)
        : cliente(conexao)
        , bar(conexao, CadastroFuncionarios::Descricao(cliente))
        , cadastro(cliente, bar)
    {
        bar.strOkMessage.clear();
        bar.DefinirFormulario(&cadastro);
    }

    ContextoCliente cliente;
    CVelBarCadastro bar;
    CadastroFuncionarios cadastro;
};

class FuncionarioPeloCadastro : public PessoaNoBanco
{
protected:
    // Company Acme with its department Obras; the department.
    qint32 departamentoObras()
    {
        exec(QStringLiteral("INSERT INTO Empresas (Descricao) VALUES (?)"),
            { QStringLiteral("Acme") });
        exec(QStringLiteral("INSERT INTO Departamentos (COD_EMPRESA, Descricao) SELECT "
                            "COD_EMPRESA, ? FROM Empresas"),
            { QStringLiteral("Obras") });
        return valor(QStringLiteral("SELECT COD_DEPARTAMENTO FROM Departamentos")).toInt();
    }

    // The register open with the administration program's texts and a new
    // employee of that name begun in the department; none when it did not
    // open.
    std::unique_ptr<RegistroFuncionarios> novoFuncionario(const QString &nome, qint32 departamento)
    {
        QString erro;
        const bool textos = TextosCliente::Instalar(&erro);
        EXPECT_TRUE(textos) << erro.toStdString();
        if (!textos)
            return nullptr;
        auto registro = std::make_unique<RegistroFuncionarios>(conexao());
        const bool aberto = registro->cadastro.Abrir().ok();
        EXPECT_TRUE(aberto);
        if (!aberto)
            return nullptr;
        registro->bar.Clicar(Ferramenta::Novo);
        auto &c = registro->cadastro.Campos;
        c.nome = nome;
        c.codEmpresa = valor(QStringLiteral("SELECT COD_EMPRESA FROM Empresas"));
        c.codDepartamento = departamento;
        return registro;
    }
};
