#pragma once

#include <ErroBanco.h>

#include <QList>
#include <QString>

#include <optional>

namespace platform::database {
class Conexao;
}

// The visited-employee picker's search: the employees whose name holds the
// typed text (the text matched as typed, "%" and "_" standing for
// themselves), of one department or of all, in name order, at most
// Limite of them. Blocked employees are found too. No widgets.
class ProcuraVisitado
{
public:
    static constexpr int Limite = 500;

    enum class Resposta {
        Encontrou,
        // No department chosen and "all" not ticked (checked first).
        SemDepartamento,
        // A blank text.
        TextoVazio,
        NadaEncontrado,
        Falhou,
    };
    struct Funcionario
    {
        qint32 codigo = -1;
        QString nome;
    };
    struct Resultado
    {
        Resposta resposta = Resposta::NadaEncontrado;
        QList<Funcionario> funcionarios;
        // More than Limite matched; the first Limite are listed.
        bool excedeu = false;
        platform::database::ErroBanco erro;
    };

    [[nodiscard]] static Resultado Procurar(platform::database::Conexao &conexao, bool todos,
        std::optional<qint32> departamento, const QString &texto);
};
