// The updater from its start to its result on a real database of each
// engine: the language window, the main window, the database item (the only
// real item), the question for the database's place, and the update log in
// the program folder.
#include "../Client/CaixaRoteiro.h"
#include "AmbienteAtualizador.h"
#include "BaseAtualizacao.h"
#include "CCifrel.h"
#include "CDadosArquivo.h"
#include "CErro.h"
#include "CViewController.h"
#include "Carimbo.h"
#include "FabricaItens.h"
#include "InicioAtualizador.h"
#include "ItensFalsos.h"
#include "ProgramFolder.h"
#include "TextosAtualizador.h"
#include "frmIdioma.h"
#include "frmPrincipal.h"
#include "modAtualizador.h"
#include "modRegistry.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

using namespace teste;

QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The database item alone: every other item counts as current.
class SoBanco : public IFabricaItens
{
public:
    explicit SoBanco(FabricaItens::Construtor banco)
        : m_banco(std::move(banco))
    { }
    std::unique_ptr<IAtualiza> Criar(const QString &classe) override
    {
        return classe == QLatin1String("CAtualizaBD") ? m_banco() : nullptr;
    }

private:
    FabricaItens::Construtor m_banco;
};

class AtualizaPortarisBanco : public BaseAtualizacao
{
protected:
    void SetUp() override
    {
        BaseAtualizacao::SetUp();
        QString erro;
        ASSERT_TRUE(TextosAtualizador::Instalar(&erro)) << erro.toStdString();
        modGlobal::DefinirCaixaMensagem(caixa);
        // The installation's folders all inside the sandbox.
        m_sistema.emplace(
            "PORTARIS_SYSTEM_DIR", QFile::encodeName(platform::ProgramFolder::path()));
        m_programas.emplace(
            "PORTARIS_PROGRAMS_DIR", QFile::encodeName(platform::ProgramFolder::path()));
    }
    void TearDown() override
    {
        modGlobal::DefinirCaixaMensagem(nullptr);
        modAtualizador::DefinirTradutorJanelas({});
        modAtualizador::DefinirIdioma(1);
        m_programas.reset();
        m_sistema.reset();
        BaseAtualizacao::TearDown();
    }

    // The real database item, told the test database's name and the
    // server's credentials as a site's settings would.
    FabricaItens::Construtor itemBanco()
    {
        const auto p = m_banco->parametros();
        const bool pg = postgres();
        return [p, pg] {
            auto item = std::make_unique<CAtualizaBD>();
            item->SetNomeBanco(p.banco);
            if (pg && p.usuario.isEmpty())
                item->SetCredenciais(p.usuario, p.senha);
            return item;
        };
    }
    void responderIdioma()
    {
        QTimer::singleShot(0, [] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *idioma = qobject_cast<Atualizador::frmIdioma *>(w);
                    idioma && idioma->isVisible())
                    idioma->cmdOk->click();
            }
        });
    }

    std::shared_ptr<CaixaRoteiro> caixa = std::make_shared<CaixaRoteiro>();
    std::optional<VariavelDeAmbiente> m_sistema, m_programas;
};

TEST_P(AtualizaPortarisBanco, BringsA1_9_0DatabaseTo6_3_7AndLogsIt)
{
    criarBase();
    const auto &p = m_banco->parametros();
    // The real database item, told the test database's name and the
    // server's credentials as a site's settings would.
    auto fabrica = std::make_shared<SoBanco>(itemBanco());
    if (postgres()) {
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::UsuarioAtualizador, p.usuario));
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::SenhaAtualizador, p.senha));
    }

    responderIdioma();
    // The database is not where the settings say (nowhere): the operator is
    // asked, by file or by server name, and names the test's.
    DialogosRoteiro respostas;
    respostas.respostas
        = { postgres() ? QStringLiteral("  ") + p.local + QStringLiteral(" ") : p.local };
    std::unique_ptr<frmPrincipal> janela = InicioAtualizador::Main(fabrica, &respostas);
    ASSERT_NE(janela, nullptr);
    janela->show();
    if (!postgres())
        janela->optBancoDados[0]->click();
    caixa->respostas = { modGlobal::vbYes };
    janela->cmdAtualizar->click();

    ASSERT_EQ(respostas.perguntas.size(), 1);
    const QString resultado = janela->txtResultadoAtualizacao->toPlainText();
    EXPECT_EQ(resultado,
        QString(modAtualizador::CarregarTexto(103) + modAtualizador::CarregarTexto(105))
            .replace(QLatin1String("\r\n"), QLatin1String("\n")))
        << ErroAtualizacao().RetornarErro4().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("6.3.7"));

    const QString log = janela->Controlador().ArquivoLog();
    EXPECT_TRUE(log.startsWith(QStringLiteral("AtualizacaoPortaris"))
        && log.endsWith(QStringLiteral(".log")));
    QFile arquivo(platform::ProgramFolder::filePath(log));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivo.fileName().toStdString();
    const QString texto = QString::fromLatin1(arquivo.readAll());
    const QString local = postgres() ? p.local.trimmed() : p.local;
    EXPECT_TRUE(texto.contains(
        QStringLiteral("Local de instala\u00e7\u00e3o:         ") + local + QStringLiteral("\r\n")))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Vers\u00e3o anterior do arquivo:  1.9.0\r\n")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Vers\u00e3o atual do arquivo:     6.3.7\r\n")));
    EXPECT_TRUE(texto.endsWith(QStringLiteral("Portaris atualizado com sucesso!\r\n")));

    // A second run finds it current (the items this updater does not carry
    // count as current).
    caixa->respostas = { modGlobal::vbYes };
    respostas.respostas = { p.local };
    janela->cmdAtualizar->click();
    EXPECT_EQ(janela->Controlador().GetMensagem(),
        modAtualizador::CarregarTexto(103) + modAtualizador::CarregarTexto(106));
}

// A whole site brought up to date by one run: older programs, an older
// serial library, no cipher library, the database settings in plain text
// and a 1.9.0 database. The second run finds everything current.
TEST_P(AtualizaPortarisBanco, UpdatesAWholeSiteAndASecondRunFindsItCurrent)
{
    criarBase();
    const auto &p = m_banco->parametros();
    const QString home = platform::ProgramFolder::path();
    for (const char *programa : { "Portaris/Portaris", "PortarisMon/PortarisMon" }) {
        const QString caminho = home + QLatin1Char('/') + QString::fromLatin1(programa);
        QDir().mkpath(QFileInfo(caminho).absolutePath());
        ASSERT_TRUE(gravarCarimbado(caminho, QStringLiteral("6.3.0.0")));
    }
    ASSERT_TRUE(
        gravarCarimbado(home + QStringLiteral("/libZarvo2K.so"), QStringLiteral("1.0.3.0")));
    // Without the TCP library the run would stop to ask for it.
    ASSERT_TRUE(
        gravarCarimbado(home + QStringLiteral("/libZarvoTcp.so"), QStringLiteral("1.0.3.5")));
    const QString chave = QString::fromLatin1(modRegistry::kChavePortaris);
    const std::pair<const char *, QString> planos[] = { { "DB Path", p.local },
        { "User", QStringLiteral("operador") }, { "Pwd", QStringLiteral("0123456789ABCDEF") } };
    for (const auto &[nome, plano] : planos)
        ASSERT_TRUE(modRegistry::GravarRegistro(
            modRegistry::HKEY_LOCAL_MACHINE, chave, QString::fromLatin1(nome), plano));

    if (postgres()) {
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::UsuarioAtualizador, p.usuario));
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::SenhaAtualizador, p.senha));
    }
    auto fabrica = std::make_shared<FabricaItens>();
    fabrica->Registrar(QStringLiteral("CAtualizaBD"), itemBanco());
    responderIdioma();
    DialogosRoteiro respostas;
    std::unique_ptr<frmPrincipal> janela = InicioAtualizador::Main(fabrica, &respostas);
    ASSERT_NE(janela, nullptr);
    janela->show();
    janela->optPortaris[teAmbos]->click();
    janela->optBancoDados[postgres() ? 1 : 0]->click();
    caixa->respostas = { modGlobal::vbYes };
    janela->cmdAtualizar->click();

    EXPECT_TRUE(respostas.perguntas.isEmpty());
    EXPECT_EQ(janela->Controlador().GetMensagem(),
        modAtualizador::CarregarTexto(103) + modAtualizador::CarregarTexto(105))
        << ErroAtualizacao().RetornarErro4().toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT Versao FROM Configuracoes")).toString(),
        QStringLiteral("6.3.7"));
    const QString log = QString::fromLatin1(
        lerArquivo(platform::ProgramFolder::filePath(janela->Controlador().ArquivoLog())));
    for (const char *arquivo : { "libCifrel.so", "Portaris", "PortarisMon", "libZarvoCom.so",
             "libZarvo2K.so", "libZarvoTcp.so" })
        EXPECT_TRUE(log.contains(
            QStringLiteral("Nome do arquivo:             ") + QString::fromLatin1(arquivo) + CRLF))
            << arquivo << "\n"
            << log.toStdString();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Portaris atualizado com sucesso!\r\n")));
    for (const auto &[arquivo, versao] : { std::pair { "Portaris/Portaris", "6.3.0.7" },
             std::pair { "PortarisMon/PortarisMon", "6.3.0.7" },
             std::pair { "libCifrel.so", "2.0.0.0" }, std::pair { "libZarvo2K.so", "1.0.6.0" },
             std::pair { "libZarvoTcp.so", "1.0.4.2" },
             std::pair { "libZarvoCom.so", "2.0.0.9" } }) {
        CDadosArquivo d;
        EXPECT_TRUE(d.LerInfoArquivo(home + QLatin1Char('/') + QString::fromLatin1(arquivo)))
            << arquivo;
        EXPECT_EQ(d.Versao, QString::fromLatin1(versao)) << arquivo;
    }
    // The settings are enciphered, in no log, and read by the programs.
    for (const auto &[nome, plano] : planos) {
        const QString guardado = modRegistry::LerRegistroHKLM(chave, QString::fromLatin1(nome));
        EXPECT_TRUE(CCifrel::TemFormaCifrada(guardado)) << nome;
        EXPECT_NE(guardado, plano) << nome;
    }
    EXPECT_FALSE(log.contains(QStringLiteral("0123456789ABCDEF")));
    EXPECT_EQ(modRegistry::Ler(modRegistry::Configuracoes::DBPath), p.local);
    EXPECT_EQ(modRegistry::Ler(modRegistry::Configuracoes::User), QStringLiteral("operador"));
    EXPECT_EQ(
        modRegistry::Ler(modRegistry::Configuracoes::Pwd), QStringLiteral("0123456789ABCDEF"));

    caixa->respostas = { modGlobal::vbYes };
    janela->cmdAtualizar->click();
    EXPECT_TRUE(respostas.perguntas.isEmpty());
    EXPECT_EQ(janela->Controlador().GetMensagem(),
        modAtualizador::CarregarTexto(103) + modAtualizador::CarregarTexto(106))
        << ErroAtualizacao().RetornarErro4().toStdString();
}

PORTARIS_AMBOS_MOTORES(AtualizaPortarisBanco);

} // namespace
