/*
 * Redirects the updater's settings to a temporary folder, builds the starting schema on the engine
 * of the test parameter and hands that database to the upgrade item. A test calls criarBase when
 * it needs the old tables, then rodar, whose result is the item's own code. The tabela helpers cut
 * one table out of the schema text, so a table can be compared before and after an upgrade.
 */
#include "BaseAtualizacao.h"

#include "Catalogo.h"
#include "EsquemaInicial.h"
#include "VersoesBD.h"
#include "modRegistry.h"

#include <QDir>
#include <QFile>

namespace teste {

using namespace platform::database;

void BaseAtualizacao::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    QDir().mkpath(m_home.filePath(QStringLiteral("home")));
    m_varHome.emplace("PORTARIS_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("home"))));
    m_varXdg.emplace(
        "XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
    // Runs after both variables are set, so whatever the base class does already sees the
    // temporary folders.
    TesteBanco::SetUp();
}

void BaseAtualizacao::TearDown()
{
    TesteBanco::TearDown();
    m_varXdg.reset();
    m_varHome.reset();
}

void BaseAtualizacao::criarBase()
{
    const ErroBanco e = criarEsquema(conexao(), EsquemaInicial::esquema1_9_0(GetParam()));
    ASSERT_TRUE(e.ok()) << e.mensagem.toStdString();
}

int BaseAtualizacao::rodar(const QString &alvo)
{
    const ParametrosConexao &p = m_banco->parametros();
    m_item.SetTipoBancoDados(postgres() ? 1 : 0);
    m_item.Setprovedor(p.provedor);
    m_item.SetCaminhoArquivo(p.local);
    m_item.SetNomeBanco(p.banco);
    if (postgres()) {
        // The configured credentials, as the updater uses them.
        EXPECT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::UsuarioAtualizador, p.usuario));
        EXPECT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::SenhaAtualizador, p.senha));
        // A blank stored user reads back as the built-in default; a server
        // reached by peer authentication needs it blank, so it is passed on.
        if (p.usuario.isEmpty())
            m_item.SetCredenciais(p.usuario, p.senha);
    }
    // Without a target, nullopt replaces one left in m_item by an earlier call.
    m_item.SetVersaoAlvo(alvo.isEmpty() ? std::nullopt : VersoesBD::indiceDaVersao(alvo));
    return m_item.Atualizar();
}

QStringList BaseAtualizacao::tabelaNaDescricao(const QString &texto, const QString &tabela)
{
    QStringList linhas;
    bool dentro = false;
    for (const auto &linha : texto.split(QLatin1Char('\n'))) {
        // Every table header switches the section on or off: "table pai" gives "pai" after its six
        // leading characters, and the next header ends it.
        if (linha.startsWith(QLatin1String("table ")))
            dentro = linha.mid(6) == tabela.toLower();
        else if (dentro && !linha.isEmpty())
            linhas << linha;
    }
    linhas.sort();
    return linhas;
}

QStringList BaseAtualizacao::tabelaNoBanco(const QString &tabela)
{
    ErroBanco e;
    const auto texto = textoDoBanco(conexao(), &e);
    // A failed read marks the test as failed but lets it go on with an empty list.
    EXPECT_TRUE(texto) << e.mensagem.toStdString();
    return texto ? tabelaNaDescricao(*texto, tabela) : QStringList();
}

} // namespace teste
