// The updater from its start to its result on a real database of each
// engine: the language window, the main window, the database item (the only
// real item), the question for the database's place, and the update log in
// the program folder.
#include "../Client/CaixaRoteiro.h"
#include "AmbienteAtualizador.h"
#include "BaseAtualizacao.h"
#include "CErro.h"
#include "CViewController.h"
#include "FabricaItens.h"
#include "InicioAtualizador.h"
#include "ItensFalsos.h"
#include "ProgramFolder.h"
#include "TextosAtualizador.h"
#include "frmIdioma.h"
#include "frmPrincipal.h"
#include "modAtualizador.h"

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

using namespace teste;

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

    std::shared_ptr<CaixaRoteiro> caixa = std::make_shared<CaixaRoteiro>();
    std::optional<VariavelDeAmbiente> m_sistema, m_programas;
};

TEST_P(AtualizaPortarisBanco, BringsA1_9_0DatabaseTo6_3_7AndLogsIt)
{
    criarBase();
    const auto &p = m_banco->parametros();
    // The real database item, told the test database's name and the
    // server's credentials as a site's settings would.
    auto fabrica = std::make_shared<FabricaItens>();
    fabrica->Registrar(QStringLiteral("CAtualizaBD"), [this, p] {
        auto item = std::make_unique<CAtualizaBD>();
        item->SetNomeBanco(p.banco);
        if (postgres() && p.usuario.isEmpty())
            item->SetCredenciais(p.usuario, p.senha);
        return item;
    });
    if (postgres()) {
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::UsuarioAtualizador, p.usuario));
        ASSERT_TRUE(modRegistry::Gravar(modRegistry::Configuracoes::SenhaAtualizador, p.senha));
    }

    QTimer::singleShot(0, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *idioma = qobject_cast<Atualizador::frmIdioma *>(w);
                idioma && idioma->isVisible())
                idioma->cmdOk->click();
        }
    });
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

PORTARIS_AMBOS_MOTORES(AtualizaPortarisBanco);

} // namespace
