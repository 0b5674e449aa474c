#pragma once

#include "AmbienteMonitor.h"

#include "ContextoMonitor.h"
#include "modDataBaseConexao.h"

namespace teste {

// A monitor environment whose stored settings point at the test's database,
// as an installation's would, so that the start opens it by itself into the
// test's context.
class TesteInicio : public TesteMonitor
{
protected:
    void SetUp() override
    {
        TesteMonitor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const auto &p = m_banco->parametros();
        contexto.NomeBanco = p.banco;
        ASSERT_TRUE(modDataBase::GravarConexao(p.local, p.usuario, p.senha,
            postgres() ? QStringLiteral("SQLOLEDB.1") : QStringLiteral("SQLite")));
        m_pronto = true;
    }

    void TearDown() override
    {
        // Closed before the test's database goes.
        if (m_pronto)
            contexto.Conexao().fechar();
        TesteMonitor::TearDown();
    }

    // An operator with a login and a password (plain, as the default policy
    // stores them).
    void operador(int cod, const QString &nome, const QString &login, const QString &senha,
        const QVariant &nivel = 1, const QVariant &contador = 0)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"), { cod });
        exec(QStringLiteral(
                 "INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, NivelDeAcesso, "
                 "CountSenhaInvalida, "
                 "DtUltimaAlteracaoSenha, PrecisaAlterarSenha) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { cod, nome, login, senha, nivel, contador, QDateTime::currentDateTime(), false });
    }

    // The messages shown, by text number (of those given).
    QList<qint32> mensagens(std::initializer_list<qint32> ids) const
    {
        QList<qint32> achados;
        for (const auto &p : caixa->pedidos) {
            for (qint32 id : ids) {
                if (p.texto == modInternacional::CarregarTexto(id))
                    achados << id;
            }
        }
        return achados;
    }

    qint64 contar(const QString &sql, const QVariantList &valores = {})
    {
        return valor(sql, valores).toLongLong();
    }

    // The run of the test's monitor, with a connection of its own.
    ContextoMonitor contexto;

private:
    bool m_pronto = false;
};

} // namespace teste
