// The update controller over fake items and a scripted operator: the
// questions it asks for each code, the result text, the update log.
#include "AmbienteAtualizador.h"
#include "AnsiCodePage.h"
#include "CViewController.h"
#include "ItensFalsos.h"
#include "ProgramFolder.h"

namespace {

using teste::DialogosRoteiro;
using teste::FabricaFalsa;

using teste::CRLF;

// Drives CViewController through whole update runs, with items and dialogs that only replay what a
// test scripted. A test queues result codes by item class in fabrica, and dialog answers in
// dialogos where a question is expected, then calls Atualizar. It then compares the questions
// recorded, the paths handed to the items, GetMensagem and the bytes of the log. The clock is
// fixed, so the log name is known beforehand. The table-driven tests call novo again for each
// case, because the scripts, the recordings and the log would otherwise carry over.
class Controlador : public teste::AmbienteAtualizador
{
protected:
    void SetUp() override
    {
        AmbienteAtualizador::SetUp();
        novo();
    }
    void novo()
    {
        // The three objects are replaced together: the controller works on this fabrica and this
        // dialogos, so a script set before novo is lost. Set codes, answers and types after it.
        fabrica = std::make_shared<FabricaFalsa>();
        dialogos = std::make_unique<DialogosRoteiro>();
        controlador = std::make_unique<CViewController>(*dialogos, fabrica);
        controlador->Relogio = [] {
            return QDateTime(QDate(2015, 3, 5), QTime(14, 7, 9));
        };
        // With the fixed clock each run in this fixture writes to the same file name, so a log
        // left by an earlier case could satisfy the checks of the next one.
        QFile::remove(platform::ProgramFolder::filePath(kLog));
    }
    // The update log of the run, as written.
    QByteArray log() const { return lerArquivo(platform::ProgramFolder::filePath(kLog)); }
    // Expected text must pass through this before it is compared with log(): accented letters, as
    // in "Versão", are stored in the ANSI code page, not in UTF-8.
    static QByteArray ansi(const QString &texto)
    {
        return platform::AnsiCodePage::fromUnicode(texto);
    }
    static QString t(qint32 id) { return modAtualizador::CarregarTexto(id); }
    static QString tp(qint32 id, const QString &valor)
    {
        // Both markers get the same value, so a caller need not know whether the text uses |1, |2
        // or both.
        return modAtualizador::CarregarTextoParametros(
            id, { QStringLiteral("|1"), valor, QStringLiteral("|2"), valor });
    }

    // The moment given by Relogio as day, month, two-digit year, hour, minute and second: 5 March
    // 2015, 14:07:09 becomes 05_03_15_14_07_09.
    const QString kLog = QStringLiteral("AtualizacaoPortaris05_03_15_14_07_09.log");
    std::shared_ptr<FabricaFalsa> fabrica;
    std::unique_ptr<DialogosRoteiro> dialogos;
    // Declared last so that it is destroyed first, while the dialogs it was built on still exist.
    std::unique_ptr<CViewController> controlador;
};

TEST_F(Controlador, EndsWithTheResultTextAndLogsItUnderTheRunsMoment)
{
    EXPECT_TRUE(controlador->Atualizar());
    EXPECT_EQ(controlador->GetMensagem(), t(103) + t(106));
    EXPECT_EQ(controlador->ArquivoLog(), kLog);
    // The line break belongs to the log only; GetMensagem above returns the same text without it.
    EXPECT_EQ(log(), ansi(t(103) + t(106) + CRLF));
    EXPECT_EQ(dialogos->cursor, (QList<bool> { true, false }));
    // The list is compared whole, so an extra, missing or reordered report fails. The last value
    // is 98, not 100.
    EXPECT_EQ(dialogos->progresso, (QList<int> { 0, 5, 14, 28, 42, 87, 98 }));
}

TEST_F(Controlador, UpdatedFilesAreLoggedOneBlockEachBeforeTheResult)
{
    // A reference into the fake's own record: what is written here before the run is what the log
    // block must show.
    CDadosArquivo &bd = fabrica->itens[QStringLiteral("CAtualizaBD")].dados;
    bd.Nome = QStringLiteral("Portaris.db");
    bd.Versao = QStringLiteral("1.9.0");
    bd.AtualizadoPara = QStringLiteral("6.3.7");
    bd.TamanhoAtual = 123456;
    // This code turns the result from text 106 into 105, and the log then carries file blocks,
    // where the run of the previous test logged the result alone.
    fabrica->codigos("CAtualizaBD", { 38 });
    EXPECT_TRUE(controlador->Atualizar());
    EXPECT_EQ(controlador->GetMensagem(), t(103) + t(105));
    const QByteArray texto = log();
    // Every updated file (Cifrel, BD, the client program) in the order done.
    EXPECT_TRUE(texto.startsWith("Nome do arquivo:             libCifrel.so\r\n"))
        << texto.left(80).toStdString();
    // Fields left unset above still get their line: the date stays blank and the former size reads
    // 0 bytes. Two empty lines close the block.
    EXPECT_TRUE(
        texto.contains(ansi(QStringLiteral("Nome do arquivo:             Portaris.db\r\n"
                                           "Local de instalação:         /instalado/CAtualizaBD\r\n"
                                           "Data do arquivo:             \r\n"
                                           "Tamanho do arquivo anterior: 0 bytes\r\n"
                                           "Tamanho do arquivo atual:    123456 bytes\r\n"
                                           "Versão anterior do arquivo:  1.9.0\r\n"
                                           "Versão atual do arquivo:     6.3.7\r\n\r\n\r\n"))));
    EXPECT_EQ(texto.count("Nome do arquivo:"), 3);
    EXPECT_TRUE(texto.endsWith(ansi(t(103) + t(105) + CRLF)));
}

TEST_F(Controlador, AsksForAMissingFileAndRunsAgainWithIt)
{
    struct Caso
    {
        const char *classe;
        int codigo;
        // The code the item returns on its second run, once it has the chosen path.
        int sucesso;
        const char *filtro;
        const char *nome;
    };
    for (const Caso &c :
        { Caso { "CAtualizaZarvo2K", 3, 2, "Aplicativo (*.so)|*.so", "libZarvo2K.so" },
            Caso { "CAtualizaZarvoTCP", 21, 20, "Aplicativo (*.so)|*.so", "libZarvoTcp.so" },
            Caso { "CAtualizaEXECliente", 27, 26, "Aplicativo (Portaris)|Portaris", "Portaris" },
            Caso { "CAtualizaEXEMonitor", 33, 32, "Aplicativo (PortarisMon)|PortarisMon",
                "PortarisMon" },
            Caso { "CAtualizaCifrel", 47, 46, "Aplicativo (*.so)|*.so", "libCifrel.so" } }) {
        novo();
        // Both programs are chosen so that one run reaches the client's item as well as the
        // monitor's.
        controlador->SetTipoExecutavel(teAmbos);
        // The codes are used up in order: for CAtualizaZarvo2K the first run gives 3, which raises
        // the question, and the second gives 2, which lets the update go on.
        fabrica->codigos(c.classe, { c.codigo, c.sucesso });
        const QString escolhido = QStringLiteral("/escolhido/") + QString::fromLatin1(c.nome);
        dialogos->respostas = { escolhido };
        EXPECT_TRUE(controlador->Atualizar()) << c.classe;
        ASSERT_EQ(dialogos->perguntas.size(), 1) << c.classe;
        EXPECT_EQ(dialogos->perguntas[0].filtro, QString::fromLatin1(c.filtro));
        EXPECT_EQ(dialogos->perguntas[0].titulo,
            QStringLiteral("Arquivo não encontrado - Selecione o arquivo ")
                + QString::fromLatin1(c.nome));
        EXPECT_EQ(dialogos->perguntas[0].nome, QString::fromLatin1(c.nome));
        EXPECT_EQ(fabrica->caminhos.value(QString::fromLatin1(c.classe)), escolhido);
        // The cipher item does not count in the final result.
        EXPECT_EQ(controlador->GetMensagem(), t(103) + t(c.codigo == 47 ? 106 : 105));
        // The items done before the stop did not run again.
        EXPECT_EQ(fabrica->rodados.count(QStringLiteral("CAtualizaBD")), 1) << c.classe;
    }
}

TEST_F(Controlador, AsksForTheDatabaseByFileOrByServerName)
{
    struct Caso
    {
        int tipo;
        const char *resposta;
        const char *entregue; // null: the run ends without a database
    };
    for (const Caso &c : { Caso { tbAccess, "/dados/Portaris.db", "/dados/Portaris.db" },
             Caso { tbSQLServer, "  servidor-bd  ", "servidor-bd" },
             Caso { tbSQLServer, "   ", nullptr }, Caso { tbAccess, "", nullptr } }) {
        novo();
        controlador->SetTipoBancoDados(c.tipo);
        // 39 raises the question. 38 is reached only if the answer leaves something to hand over.
        fabrica->codigos("CAtualizaBD", { 39, 38 });
        dialogos->respostas = { QString::fromLatin1(c.resposta) };
        // A server name is trimmed first: "  servidor-bd  " is delivered as "servidor-bd", while "
        // " becomes empty and ends the run just as an empty file answer does.
        EXPECT_EQ(controlador->Atualizar(), c.entregue != nullptr) << c.tipo << " " << c.resposta;
        ASSERT_EQ(dialogos->perguntas.size(), 1);
        if (c.tipo == tbAccess) {
            EXPECT_EQ(dialogos->perguntas[0].filtro,
                QStringLiteral("Banco de dados do Portaris (*.mdb)|*.mdb"));
            EXPECT_EQ(dialogos->perguntas[0].titulo,
                QStringLiteral("Arquivo não encontrado - Selecione o arquivo Portaris.mdb"));
        } else {
            EXPECT_EQ(dialogos->perguntas[0].filtro, t(125));
            EXPECT_EQ(dialogos->perguntas[0].titulo, t(126));
        }
        if (c.entregue) {
            EXPECT_EQ(fabrica->caminhos.value(QStringLiteral("CAtualizaBD")),
                QString::fromLatin1(c.entregue));
        } else {
            EXPECT_EQ(controlador->GetMensagem(), t(103) + t(113));
            // The done items are forgotten: the next run begins anew.
            fabrica->rodados.clear();
            // Only the order of this second run matters, not its result. Had the stop been
            // remembered, the first item run would be CAtualizaBD.
            controlador->Atualizar();
            EXPECT_EQ(fabrica->rodados.first(), QStringLiteral("CAtualizaCifrel"));
        }
    }
}

TEST_F(Controlador, ResultTextForEachFinalCode)
{
    // What the error holder yields after the SetarErro2 call below: the number in hexadecimal on
    // its own line, then the text as given.
    const QString holder = QStringLiteral("0x25\r\nfalha do item\r\nX::Atualizar\r\n");
    struct Caso
    {
        const char *classe;
        int codigo;
        QString mensagem;
        bool registraFalha; // the holder's text goes to the log
    };
    // The long form of the failure message: the usual two texts, a blank line, then the holder's
    // text.
    const QString falha = t(103) + t(107) + QStringLiteral("\r\n\r\n") + holder;
    // Three outcomes are covered. Codes 37 and 1 show the short failure text and leave the details
    // to the log; 34, 40 and 5 name a file or the database and log no details; the remaining ones
    // show the details in the message too.
    for (const Caso &c : { Caso { "CAtualizaBD", 37, t(103) + t(107), true },
             Caso { "CAtualizaZarvo2K", 1, t(103) + t(107), true },
             Caso { "CAtualizaEXEMonitor", 34, t(103) + tp(110, QStringLiteral("PortarisMon")),
                 false },
             Caso { "CAtualizaBD", 40, t(103) + tp(110, t(124)), false },
             Caso { "CAtualizaZarvo2K", 5,
                 t(103) + tp(114, QStringLiteral("/instalado/CAtualizaZarvo2K")), false },
             // The cipher, webcam and reader items' codes, and any other:
             // the failure text and the holder's, never the first line alone.
             Caso { "CAtualizaCifrel", 45, falha, true },
             Caso { "CAtualizaCifrel", 48, falha, true },
             Caso { "CAtualizaCifrel", 49, falha, true },
             Caso { "CAtualizaWebCam", 69, falha, true },
             Caso { "CAtualizaWebCam", 73, falha, true }, Caso { "CAForge_Video", 0, falha, true },
             Caso { "ILMMSO100", 79, falha, true } }) {
        novo();
        controlador->SetTipoExecutavel(teAmbos);
        fabrica->codigos(c.classe, { c.codigo });
        // Filled in for every case, also those that must not log it, so that a false in
        // registraFalha proves the text was left out rather than absent.
        ErroAtualizacao().SetarErro2(0x25, QStringLiteral("falha do item\r\nX::Atualizar\r\n"));
        EXPECT_FALSE(controlador->Atualizar()) << c.classe << " " << c.codigo;
        EXPECT_EQ(controlador->GetMensagem(), c.mensagem) << c.classe << " " << c.codigo;
        // The details come first and the message last. For code 45 the message itself contains the
        // details, so the log holds them twice.
        EXPECT_EQ(log().startsWith(ansi(holder)), c.registraFalha) << c.classe << " " << c.codigo;
        EXPECT_TRUE(log().endsWith(ansi(c.mensagem + CRLF)));
    }
    // A wrong database file: the chosen file's path for a file engine, the
    // word for a server.
    for (const auto &[tipo, nome] :
        { std::pair { int(tbAccess), QStringLiteral("/instalado/CAtualizaBD") },
            std::pair { int(tbSQLServer), t(124) } }) {
        novo();
        controlador->SetTipoBancoDados(tipo);
        fabrica->codigos("CAtualizaBD", { 41 });
        EXPECT_FALSE(controlador->Atualizar());
        EXPECT_EQ(controlador->GetMensagem(), t(103) + tp(114, nome));
    }
}

TEST_F(Controlador, FileTheItemStillDoesNotFindIsRefusedInsteadOfAskedForAgain)
{
    fabrica->codigos("CAtualizaZarvo2K", { 3 });
    controlador->SetTipoExecutavel(teMonitoramento);
    // Two answers are ready on purpose: a second question would be answered and counted in
    // perguntas, instead of failing for lack of a script.
    dialogos->respostas
        = { QStringLiteral("/escolhido/outro.dll"), QStringLiteral("/nunca/usado.dll") };
    EXPECT_FALSE(controlador->Atualizar());
    EXPECT_EQ(dialogos->perguntas.size(), 1);
    EXPECT_EQ(controlador->GetMensagem(), t(103) + tp(114, QStringLiteral("/escolhido/outro.dll")));
}

TEST_F(Controlador, WritableFoldersAreCheckedBeforeARun)
{
    // The environment's own folders are writable, so an empty list is expected first; this keeps
    // the failures below from passing for the wrong reason.
    for (int tipo : { teCliente, teMonitoramento, teAmbos })
        EXPECT_TRUE(CViewController::LocaisSemPermissao(tipo).isEmpty()) << tipo;
    // Ordinary files cannot be created under /proc/sys even by root, so the check fails there
    // whatever user runs the tests. Two of the folders are the same, yet each expected list has
    // "/proc/sys/" once.
    CInfoSistema::Definir({ pasta("home"), QStringLiteral("/proc/sys"), QStringLiteral("/proc/sys"),
        QStringLiteral("/proc/sys/naoexiste") });
    // Each chosen program's folder, the monitor's too: one found unwritable
    // only after the database was upgraded would leave mixed versions.
    const struct
    {
        int tipo;
        QStringList pastas;
    } casos[] = {
        { teCliente,
            { QStringLiteral("/proc/sys/"), QStringLiteral("/proc/sys/naoexiste/Portaris/") } },
        { teMonitoramento,
            { QStringLiteral("/proc/sys/"), QStringLiteral("/proc/sys/naoexiste/PortarisMon/") } },
        { teAmbos,
            { QStringLiteral("/proc/sys/"), QStringLiteral("/proc/sys/naoexiste/Portaris/"),
                QStringLiteral("/proc/sys/naoexiste/PortarisMon/") } },
    };
    for (const auto &c : casos) {
        const QStringList faltam = CViewController::LocaisSemPermissao(c.tipo);
        // Must stop the test on a mismatch, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(faltam.size(), c.pastas.size()) << faltam.join(QLatin1Char(';')).toStdString();
        // Order counts as well as content. The added space marks the end of the path: without it
        // "/proc/sys/" would also match an entry for "/proc/sys/naoexiste/Portaris/".
        for (qsizetype i = 0; i < faltam.size(); ++i)
            EXPECT_TRUE(faltam[i].startsWith(c.pastas[i] + QLatin1Char(' ')))
                << c.tipo << ": " << faltam[i].toStdString();
    }
}

} // namespace
