// The orchestrator over fake items: the run order for each choice of
// programs, the progress it raises, where it stops, what the next call
// resumes, the fresh installs and the final result.
#include "AmbienteAtualizador.h"
#include "ItensFalsos.h"

namespace {

using teste::FabricaFalsa;

// Each test scripts the fake factory, runs the orchestrator against it, then reads back what both
// recorded. The factory holds the codes the items return and notes which ran, with which paths and
// which copies. The orchestrator keeps the records of finished items from one call to the next, so
// the order of calls within a test matters. Tests that loop over cases build a new factory and
// orchestrator for each case, so that no case resumes another's run.
class Orquestrador : public teste::AmbienteAtualizador
{
protected:
    void SetUp() override
    {
        AmbienteAtualizador::SetUp();
        fabrica = std::make_shared<FabricaFalsa>();
        orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
        // The callback writes into the fixture and belongs to this one orchestrator. A test that
        // builds another and checks progress must set it again. Several tests leave it unset, so
        // the orchestrator also has to run with no callback. The cast drops any fraction, so the
        // expected lists hold whole numbers.
        orquestrador->ProgressoAtualizacao = [this](float p) {
            progresso << int(p);
        };
    }
    // Progress and run order are cleared first, so after two calls they describe only the second.
    // The factory's paths and copies, and the orchestrator's own records, are left alone because
    // the resume tests depend on them.
    int rodar()
    {
        progresso.clear();
        fabrica->rodados.clear();
        return orquestrador->Atualizar();
    }
    // Keys under which finished items are stored, in the container's order. They are shorter than
    // the class names: CAtualizaZarvo2K is stored as "2K", CAtualizaEXECliente as "EXECLIENTE".
    QStringList chaves() const
    {
        QStringList c;
        for (const auto &par : orquestrador->GetItensAtualizados().Itens())
            c << par.first;
        return c;
    }

    std::shared_ptr<FabricaFalsa> fabrica;
    std::unique_ptr<CAtualizaPortaris> orquestrador;
    QList<int> progresso;
};

// Tail of the run order shared by all three choices of programs. The order within the list counts,
// since the whole sequence is compared.
const QStringList kComuns { QStringLiteral("CAtualizaWebCam"), QStringLiteral("CAForge_Video"),
    QStringLiteral("CAForge_VideoDS"), QStringLiteral("ILMMorphoAquisition"),
    QStringLiteral("ILMimageCompress"), QStringLiteral("ILMMorphoSmart"),
    QStringLiteral("ILMMorpho_SDK"), QStringLiteral("ILMMorphoGLog"), QStringLiteral("ILMMSO100"),
    QStringLiteral("ILMMSO_SpUsb"), QStringLiteral("ILMPortarisUSBLM") };

// One orchestrator serves all three choices. Each call runs to its end, so the next starts again
// from the first item instead of resuming.
TEST_F(Orquestrador, RunsTheItemsOfEachChoiceInOrderWithItsProgress)
{
    // The credential step is noted in the run order like an item. It must come after the database
    // item and before any program.
    const QStringList inicio { QStringLiteral("CAtualizaCifrel"), QStringLiteral("CAtualizaBD"),
        QStringLiteral("CriptografarCredenciais") };
    const QStringList monitor { QStringLiteral("CAtualizaEXEMonitor"),
        QStringLiteral("CAtualizaZarvo"), QStringLiteral("CAtualizaZarvo2K"),
        QStringLiteral("CAtualizaZarvoTCP"), QStringLiteral("CAtualizaVenus"),
        QStringLiteral("cAtualizaNBioBSPCOM"), QStringLiteral("AtualizarSPL_ASO15") };
    struct Caso
    {
        int tipo;
        QStringList ordem;
        QList<int> progresso;
    };
    // A complete call ends at 98, and 100 is left for calls that stop. The client choice has no
    // monitoring items, so it goes from 42 straight to 87, while the other two pass through 56, 70
    // and 84.
    for (const Caso &c :
        { Caso { teCliente,
              inicio + QStringList { QStringLiteral("CAtualizaEXECliente") } + kComuns,
              { 0, 5, 14, 28, 42, 87, 98 } },
            Caso {
                teMonitoramento, inicio + monitor + kComuns, { 0, 5, 14, 28, 42, 56, 70, 84, 98 } },
            Caso { teAmbos,
                inicio + QStringList { QStringLiteral("CAtualizaEXECliente") } + monitor + kComuns,
                { 0, 5, 14, 28, 42, 56, 70, 84, 98 } } }) {
        orquestrador->SetTipoExecutavel(c.tipo);
        EXPECT_EQ(rodar(), CodigoAtualizacao::TudoAtual) << c.tipo;
        EXPECT_EQ(fabrica->rodados, c.ordem) << c.tipo;
        EXPECT_EQ(progresso, c.progresso) << c.tipo;
    }
    // The engine and provider reach the items that use them; paths only the
    // items that have one.
    orquestrador->SetTipoBancoDados(tbAccess);
    orquestrador->Provedor(QStringLiteral("SQLNCLI11"));
    orquestrador->SetCaminhoBancoDados(QStringLiteral("/dados/Portaris.db"));
    orquestrador->SetCaminhoExePortarisCliente(QStringLiteral("/opt/Portaris/Portaris"));
    // The result does not matter here. The call is made so that the factory notes the engine,
    // provider and paths handed to each item.
    rodar();
    EXPECT_EQ(fabrica->bancos.value(QStringLiteral("CAtualizaBD")), tbAccess);
    EXPECT_EQ(
        fabrica->provedores.value(QStringLiteral("CAtualizaBD")), QStringLiteral("SQLNCLI11"));
    EXPECT_EQ(fabrica->caminhos.value(QStringLiteral("CAtualizaBD")),
        QStringLiteral("/dados/Portaris.db"));
    EXPECT_EQ(fabrica->caminhos.value(QStringLiteral("CAtualizaEXECliente")),
        QStringLiteral("/opt/Portaris/Portaris"));
    // An item with no path noted gives an empty string here, because value() falls back to a
    // default QString.
    EXPECT_EQ(fabrica->caminhos.value(QStringLiteral("CAtualizaWebCam")), QString());
}

TEST_F(Orquestrador, StopsAtTheFirstItemThatNeedsTheOperatorAndRaisesOneHundred)
{
    struct Caso
    {
        const char *classe;
        int codigo;
        QList<int> progresso;
        // Keys expected after the stop. They include the stopping item only when its code leaves a
        // record.
        QStringList registrados;
    };
    orquestrador->SetTipoExecutavel(teAmbos);
    // Pairs of codes for one item show which stops leave a record: 47 from the cipher item stores
    // nothing while 49 stores Cifrel, and 3 from 2K stores nothing while 5 stores 2K. The database
    // item's 37 and 40 both leave BD out. Progress shows how far the call got: a stop at the
    // database item has raised 14 but not 28, then jumps to 100.
    for (const Caso &c : { Caso { "CAtualizaCifrel", 47, { 0, 5, 100 }, {} },
             Caso { "CAtualizaCifrel", 49, { 0, 5, 100 }, { QStringLiteral("Cifrel") } },
             Caso { "CAtualizaBD", 37, { 0, 5, 14, 100 }, { QStringLiteral("Cifrel") } },
             Caso { "CAtualizaBD", 40, { 0, 5, 14, 100 }, { QStringLiteral("Cifrel") } },
             Caso { "CAtualizaEXECliente", 28, { 0, 5, 14, 28, 100 },
                 { QStringLiteral("Cifrel"), QStringLiteral("BD") } },
             Caso { "CAtualizaZarvo2K", 3, { 0, 5, 14, 28, 42, 56, 70, 100 },
                 { QStringLiteral("Cifrel"), QStringLiteral("BD"), QStringLiteral("EXECLIENTE"),
                     QStringLiteral("EXEMONITORAMENTO"), QStringLiteral("Zarvo") } },
             Caso { "CAtualizaZarvo2K", 5, { 0, 5, 14, 28, 42, 56, 70, 100 },
                 { QStringLiteral("Cifrel"), QStringLiteral("BD"), QStringLiteral("EXECLIENTE"),
                     QStringLiteral("EXEMONITORAMENTO"), QStringLiteral("Zarvo"),
                     QStringLiteral("2K") } },
             Caso { "CAForge_Video", 0, { 0, 5, 14, 28, 42, 56, 70, 84, 100 },
                 { QStringLiteral("Cifrel"), QStringLiteral("BD"), QStringLiteral("EXECLIENTE"),
                     QStringLiteral("EXEMONITORAMENTO"), QStringLiteral("Zarvo"),
                     QStringLiteral("2K"), QStringLiteral("TCP") } } }) {
        fabrica = std::make_shared<FabricaFalsa>();
        orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
        orquestrador->SetTipoExecutavel(teAmbos);
        orquestrador->ProgressoAtualizacao = [this](float p) {
            progresso << int(p);
        };
        fabrica->codigos(c.classe, { c.codigo });
        EXPECT_EQ(rodar(), c.codigo) << c.classe << " " << c.codigo;
        EXPECT_EQ(progresso, c.progresso) << c.classe << " " << c.codigo;
        EXPECT_EQ(chaves(), c.registrados) << c.classe << " " << c.codigo;
    }
}

TEST_F(Orquestrador, ResumesAfterAPlainNotFoundAndBeginsAnewAfterAnyOtherStop)
{
    orquestrador->SetTipoExecutavel(teMonitoramento);
    // 2K not found, then found at the path the operator gives.
    fabrica->codigos("CAtualizaZarvo2K", { 3, 2 });
    EXPECT_EQ(rodar(), 3);
    orquestrador->SetCaminhoZarvo2K(QStringLiteral("/escolhido/libZarvo2K.so"));
    EXPECT_EQ(rodar(), CodigoAtualizacao::Atualizado);
    const QStringList segunda = fabrica->rodados;
    for (const char *feito :
        { "CAtualizaCifrel", "CAtualizaBD", "CAtualizaEXEMonitor", "CAtualizaZarvo" })
        EXPECT_FALSE(segunda.contains(QString::fromLatin1(feito))) << feito;
    // The credential step keeps no record, so it runs again even in a resumed call. The items
    // before 2K are skipped by their records, which makes 2K the first real item to run.
    EXPECT_EQ(segunda.mid(0, 2),
        (QStringList {
            QStringLiteral("CriptografarCredenciais"), QStringLiteral("CAtualizaZarvo2K") }));
    EXPECT_EQ(fabrica->caminhos.value(QStringLiteral("CAtualizaZarvo2K")),
        QStringLiteral("/escolhido/libZarvo2K.so"));

    // A wrong file stores 2K's record, yet the next call runs everything.
    fabrica->codigos("CAtualizaZarvo2K", { 5, 0 });
    EXPECT_EQ(rodar(), 5);
    EXPECT_TRUE(chaves().contains(QStringLiteral("2K")));
    rodar();
    EXPECT_EQ(fabrica->rodados.first(), QStringLiteral("CAtualizaCifrel"));

    // So after a complete call, and after ApagarItensAtualizados.
    rodar();
    EXPECT_EQ(fabrica->rodados.first(), QStringLiteral("CAtualizaCifrel"));
    // A stop with 21 would normally be resumed at the TCP item. Clearing the records between the
    // calls takes that away, so the second call has to start at the cipher item.
    fabrica->codigos("CAtualizaZarvoTCP", { 21, 18 });
    EXPECT_EQ(rodar(), 21);
    orquestrador->ApagarItensAtualizados();
    EXPECT_EQ(orquestrador->GetItensAtualizados().Quantidade(), 0);
    rodar();
    EXPECT_EQ(fabrica->rodados.first(), QStringLiteral("CAtualizaCifrel"));
}

TEST_F(Orquestrador, FinalResultCountsOnlyTheItemsRunInThisCall)
{
    orquestrador->SetTipoExecutavel(teMonitoramento);
    struct Caso
    {
        const char *classe;
        int codigo;
        int resultado;
    };
    // Only the database, the monitoring program, 2K and TCP can turn the result into 43. The other
    // four return codes that neither stop the call nor count, so it stays 42; the 99 from
    // CAtualizaVenus shows that its code is not looked at.
    for (const Caso &c : { Caso { "CAtualizaBD", 38, 43 }, Caso { "CAtualizaEXEMonitor", 32, 43 },
             Caso { "CAtualizaZarvo2K", 2, 43 }, Caso { "CAtualizaZarvoTCP", 20, 43 },
             Caso { "CAtualizaZarvo", 14, 42 }, Caso { "CAtualizaCifrel", 46, 42 },
             Caso { "CAtualizaWebCam", 70, 42 }, Caso { "CAtualizaVenus", 99, 42 } }) {
        fabrica = std::make_shared<FabricaFalsa>();
        orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
        orquestrador->SetTipoExecutavel(teMonitoramento);
        fabrica->codigos(c.classe, { c.codigo });
        EXPECT_EQ(rodar(), c.resultado) << c.classe << " " << c.codigo;
    }
    // A call that skipped 2K (resumed after it) still ends in 42: its result
    // counts as 0. One that skipped the database ends in 43.
    fabrica = std::make_shared<FabricaFalsa>();
    orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
    orquestrador->SetTipoExecutavel(teMonitoramento);
    fabrica->codigos("CAtualizaZarvoTCP", { 21, 18 });
    EXPECT_EQ(rodar(), 21);
    EXPECT_EQ(rodar(), CodigoAtualizacao::Atualizado) << "the database item was skipped";
    EXPECT_FALSE(fabrica->rodados.contains(QStringLiteral("CAtualizaZarvo2K")));
}

TEST_F(Orquestrador, MissingLibraryIsInstalledFreshForOlderInstallations)
{
    struct Caso
    {
        const char *classe;
        int naoEncontrado;
        int versaoOriginal;
        bool copiaOk;
        int resultado;
        // Whether a copy was attempted, not whether it worked: the cases with copiaOk false expect
        // true here.
        bool copiou;
    };
    // The pairs on each side of a limit fix the last version that gets a fresh copy: 77 for
    // CAtualizaZarvo, 128 for CAtualizaWebCam and 129 for ILMMorphoSmart. Above it the not-found
    // code ends the call, so Zarvo at 78 returns 15. Version 0 counts as older too. A copy that
    // fails ends the call with the item's failure code: 13, 69 or 75.
    for (const Caso &c : { Caso { "CAtualizaZarvo", 15, 48, true, 42, true },
             Caso { "CAtualizaZarvo", 15, 77, true, 42, true },
             Caso { "CAtualizaZarvo", 15, 0, true, 42, true },
             Caso { "CAtualizaZarvo", 15, 78, true, 15, false },
             Caso { "CAtualizaZarvo", 15, 136, true, 15, false },
             Caso { "CAtualizaZarvo", 15, 60, false, 13, true },
             Caso { "CAtualizaWebCam", 71, 128, true, 42, true },
             Caso { "CAtualizaWebCam", 71, 129, true, 71, false },
             Caso { "CAtualizaWebCam", 71, 100, false, 69, true },
             Caso { "ILMMorphoSmart", 77, 129, true, 42, true },
             Caso { "ILMMorphoSmart", 77, 130, true, 77, false },
             Caso { "ILMMorphoSmart", 77, 48, false, 75, true } }) {
        fabrica = std::make_shared<FabricaFalsa>();
        orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
        orquestrador->SetTipoExecutavel(teMonitoramento);
        // The version compared with the limit comes from the database item's data, so that item
        // has to run before any library that may be missing.
        fabrica->itens[QStringLiteral("CAtualizaBD")].dados.VersaoOriginal = c.versaoOriginal;
        fabrica->codigos(c.classe, { c.naoEncontrado });
        fabrica->itens[QString::fromLatin1(c.classe)].copiaOk = c.copiaOk;
        const QString rotulo
            = QStringLiteral("%1 %2").arg(QString::fromLatin1(c.classe)).arg(c.versaoOriginal);
        // The fresh install lets the call go on; Zarvo does not count in
        // the final result.
        EXPECT_EQ(rodar(), c.resultado) << rotulo.toStdString();
        EXPECT_EQ(fabrica->copias.contains(QString::fromLatin1(c.classe)), c.copiou)
            << rotulo.toStdString();
        // A fresh copy of Zarvo leaves a record just as an ordinary run does, so a later resumed
        // call can skip it. The webcam and reader items keep none, so they are not checked.
        if (c.copiou && c.copiaOk && QLatin1String(c.classe) == QLatin1String("CAtualizaZarvo")) {
            EXPECT_TRUE(chaves().contains(QStringLiteral("Zarvo")));
        }
    }
    // A stop at the threshold resumes: the next call skips the items done.
    fabrica = std::make_shared<FabricaFalsa>();
    orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
    orquestrador->SetTipoExecutavel(teMonitoramento);
    // Version 100 is over Zarvo's limit of 77, so the first call stops with 15 and asks. The
    // second call makes the copy although the version has not changed.
    fabrica->itens[QStringLiteral("CAtualizaBD")].dados.VersaoOriginal = 100;
    fabrica->codigos("CAtualizaZarvo", { 15, 15 });
    EXPECT_EQ(rodar(), 15);
    // The operator names a file the item still does not find: installed
    // fresh rather than asked for again.
    orquestrador->SetCaminhoZarvo(QStringLiteral("/escolhido/Zarvo"));
    EXPECT_EQ(rodar(), CodigoAtualizacao::Atualizado);
    EXPECT_FALSE(fabrica->rodados.contains(QStringLiteral("CAtualizaBD")));
    EXPECT_TRUE(fabrica->copias.contains(QStringLiteral("CAtualizaZarvo")));
}

TEST_F(Orquestrador, WebcamVideoAndReaderItemsRunAgainOnEveryCall)
{
    orquestrador->SetTipoExecutavel(teCliente);
    fabrica->codigos("CAtualizaWebCam", { 70 });
    fabrica->codigos("ILMMSO100", { 76 });
    rodar();
    // The 70 and 76 returned above leave no key behind. Any key other than these three fails the
    // test.
    for (const QString &chave : chaves())
        EXPECT_TRUE(chave == QLatin1String("Cifrel") || chave == QLatin1String("BD")
            || chave == QLatin1String("EXECLIENTE"))
            << chave.toStdString();
    // The 27 stops the call at the client program, before the webcam and reader items are reached.
    // The call after it must run them, although they already ran in the first call of this test.
    fabrica->codigos("CAtualizaEXECliente", { 27, 24 });
    EXPECT_EQ(rodar(), 27);
    rodar();
    EXPECT_TRUE(fabrica->rodados.contains(QStringLiteral("CAtualizaWebCam")));
    EXPECT_TRUE(fabrica->rodados.contains(QStringLiteral("ILMMSO100")));
}

TEST_F(Orquestrador, FailureRaisedInsideAnItemBecomesItsFailureCode)
{
    struct Caso
    {
        const char *classe;
        int codigo;
    };
    for (const Caso &c :
        { Caso { "CAtualizaCifrel", 45 }, Caso { "CAtualizaBD", 37 }, Caso { "CAtualizaZarvo", 13 },
            Caso { "CAtualizaWebCam", 69 }, Caso { "ILMMSO100", 75 } }) {
        fabrica = std::make_shared<FabricaFalsa>();
        orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
        orquestrador->SetTipoExecutavel(teAmbos);
        orquestrador->ProgressoAtualizacao = [this](float p) {
            progresso << int(p);
        };
        fabrica->itens[QString::fromLatin1(c.classe)].lanca = true;
        // The error object is shared by all the cases and its whole text is compared below, so
        // each case sets it anew before running.
        ErroAtualizacao().SetarErro();
        EXPECT_EQ(rodar(), c.codigo) << c.classe;
        EXPECT_EQ(progresso.last(), 100);
        // The text holds the raised message, then the class and method it came through, each ended
        // by CRLF. For the database item that is "biblioteca ausente", then
        // "CAtualizaBD::Atualizar".
        EXPECT_EQ(ErroAtualizacao().RetornarErro6(),
            QStringLiteral("biblioteca ausente\r\n") + QString::fromLatin1(c.classe)
                + QStringLiteral("::Atualizar\r\n"));
    }
    // The items without codes of their own go on.
    fabrica = std::make_shared<FabricaFalsa>();
    orquestrador = std::make_unique<CAtualizaPortaris>(fabrica);
    orquestrador->SetTipoExecutavel(teMonitoramento);
    fabrica->itens[QStringLiteral("CAtualizaVenus")].lanca = true;
    EXPECT_EQ(rodar(), CodigoAtualizacao::TudoAtual);
    // The credential step's failure ends the call as the cipher item's.
    fabrica->criptografiaLanca = true;
    EXPECT_EQ(rodar(), 45);
    EXPECT_TRUE(ErroAtualizacao().RetornarErro6().contains(
        QStringLiteral("CAtualizaCifrel::CriptografarCredenciais")));
}

TEST_F(Orquestrador, ItemsNotBuiltIntoTheUpdaterAreLeftOut)
{
    // With the cipher item absent its credential step has nothing to run on, so it drops out of
    // the run order too and only the database item is left.
    fabrica->ausentes
        = QStringList { QStringLiteral("CAtualizaCifrel"), QStringLiteral("CAtualizaEXECliente") }
        + kComuns;
    orquestrador->SetTipoExecutavel(teCliente);
    EXPECT_EQ(rodar(), CodigoAtualizacao::TudoAtual) << "an item not carried counts as current";
    EXPECT_EQ(fabrica->rodados, QStringList { QStringLiteral("CAtualizaBD") });
    EXPECT_EQ(chaves(), QStringList { QStringLiteral("BD") });
    fabrica->codigos("CAtualizaBD", { 38 });
    EXPECT_EQ(rodar(), CodigoAtualizacao::Atualizado);
}

} // namespace
