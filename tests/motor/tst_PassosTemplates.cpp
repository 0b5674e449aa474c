// The fingerprint-template job of an idle biometric terminal: a queued row
// sent, replaced or removed, the board's verdicts, a full user base, the
// no-finger list (state 88), and the card reads that arrive meanwhile.
// Against the simulator program over the event library (mode 2) and the
// simulator's terminals in process (modes 0 and 1), on databases of both
// engines.
#include "AmbienteConfiguracao.h"

#include "transport/RelogioZarvo.h"

namespace {

using namespace teste_configuracao;

QByteArray padrao(int tamanho, int semente)
{
    QByteArray b(tamanho, '\0');
    for (int i = 0; i < tamanho; ++i)
        b[i] = char((i * 31 + semente * 17 + i / 7) & 0xFF);
    return b;
}

// The 404-byte form the older board gets of a 400-byte template.
const QByteArray Cabecalho404("NB\x07\x00", 4);

QVariant nulo()
{
    return QVariant(QMetaType(QMetaType::QByteArray));
}

// What the template tests share: the queue, the cards and the settings.
template<typename Base> class ComFila : public Base
{
protected:
    // The settings every terminal loads: template polling, replacement,
    // and no pause between two jobs.
    void ajustes(bool sobrescrever)
    {
        this->exec(QStringLiteral("UPDATE Configuracoes SET HabilitarCadastroDigitaisBio = ?, "
                                  "SobrescreverDigitaisBio = ?, IntervaloBuscaTemplate = 0"),
            { true, sobrescrever });
    }
    qint32 fila(quint8 numero, const QString &usuario, const QVariant &t1,
        const QVariant &t2 = nulo(), const QVariant &acao = QVariant())
    {
        this->exec(QStringLiteral("INSERT INTO TemplatesHamster (NumZarvo, Usuario, Template, "
                                  "Template2, Acao) VALUES (?, ?, ?, ?, ?)"),
            { int(numero), usuario, t1, t2, acao });
        return this->valor(QStringLiteral("SELECT MAX(COD_TEMPLATE) FROM TemplatesHamster"))
            .toInt();
    }
    int linhas(quint8 numero)
    {
        return this
            ->valor(QStringLiteral("SELECT COUNT(*) FROM TemplatesHamster WHERE NumZarvo = ?"),
                { int(numero) })
            .toInt();
    }
    void cartao(const QString &numero, bool semDigital)
    {
        this->exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, Offline, "
                                  "SemDigital, DarBaixa) VALUES (?, ?, ?, ?, ?)"),
            { numero, numero, false, semDigital ? 1 : 0, false });
    }
    int linhasDe(qint32 texto) { return this->console.linhasDebug(texto_(texto)); }
    static QString texto_(qint32 id) { return modInternacional::CarregarTexto(id); }
};

// --- mode 2: the simulator program -------------------------------------------------------

class TemplatesEventos : public ComFila<CadeiaEventos>
{
protected:
    // A biometric terminal of firmware 5 (board 83, technology 3) at state 27.
    void bio(bool sobrescrever, const QString &extra = QString())
    {
        ajustes(sobrescrever);
        iniciar(QStringLiteral("[terminal.1]\nlink=tcp\nprofile=bio\n") + extra,
            { { 1,
                { { QStringLiteral("UsaBiometria"), true },
                    { QStringLiteral("EquipamentoBiometria"), 3 } } } });
        ASSERT_TRUE(esperar([&] { return zarvo(1).EstadoAtual() == estEsperaCartao; }, 30000))
            << zarvo(1).EstadoAtual();
    }
    std::optional<QByteArray> naPlaca(const QString &usuario)
    {
        const QStringList r
            = sim.controle(QStringLiteral("bio 1 user %1").arg(usuario)).split(QLatin1Char(' '));
        if (r.size() != 3 || r[0] != QLatin1String("OK"))
            return std::nullopt;
        return QByteArray::fromHex(r[1].toLatin1());
    }
    int usuarios()
    {
        const QString r = sim.controle(QStringLiteral("bio 1"));
        const qsizetype i = r.indexOf(QLatin1String("users="));
        return i < 0 ? -1 : r.mid(i + 6).section(QLatin1Char(' '), 0, 0).toInt();
    }
    // The queue of the terminal emptied, the job over and the terminal back
    // waiting for a card.
    bool feito()
    {
        return linhas(1) == 0 && zarvo(1).Biometria().EstadoEnviaTemplate == 0
            && zarvo(1).EstadoAtual() == estEsperaCartao;
    }
};

TEST_P(TemplatesEventos, ATemplateIsSentReplacedAndRemoved)
{
    cartao(QStringLiteral("4711"), true);
    bio(true);
    // The no-finger list went first, by its turn of the idle job.
    ASSERT_TRUE(esperar([&] { return linhasDe(2914) > 0; }, 10000));
    EXPECT_TRUE(sim.controle(QStringLiteral("nofinger 1")).contains(QLatin1String("4711")));
    EXPECT_EQ(linhasDe(2916), 0);

    const QByteArray a1 = padrao(400, 1), b1 = padrao(400, 2);
    fila(1, QStringLiteral("12345678"), a1, b1);
    ASSERT_TRUE(esperar([&] { return feito(); }, 20000))
        << zarvo(1).Biometria().EstadoEnviaTemplate;
    EXPECT_EQ(naPlaca(QStringLiteral("12345678")), Cabecalho404 + a1);
    EXPECT_EQ(linhasDe(2910), 1);
    EXPECT_EQ(linhasDe(2903), 1);
    // The job blocked the readers and gave them back through state 25.
    EXPECT_NE(std::find_if(passos[1].begin(), passos[1].end(),
                  [](const auto &p) { return p.first == estEnviaConfigEntrada; }),
        passos[1].end());

    // The board holds the user: removed and sent again.
    const QByteArray a2 = padrao(400, 3);
    fila(1, QStringLiteral("12345678"), a2, padrao(400, 4));
    ASSERT_TRUE(esperar([&] { return feito(); }, 20000))
        << zarvo(1).Biometria().EstadoEnviaTemplate;
    EXPECT_EQ(naPlaca(QStringLiteral("12345678")), Cabecalho404 + a2);
    EXPECT_EQ(linhasDe(2905), 1);
    EXPECT_EQ(linhasDe(2922), 1);
    EXPECT_EQ(linhasDe(2903), 2);
    EXPECT_EQ(usuarios(), 1);

    // A removal row.
    fila(1, QStringLiteral("12345678"), QByteArray("a"), nulo(), 1);
    ASSERT_TRUE(esperar([&] { return feito(); }, 20000))
        << zarvo(1).Biometria().EstadoEnviaTemplate;
    EXPECT_FALSE(naPlaca(QStringLiteral("12345678")).has_value());
    EXPECT_EQ(usuarios(), 0);
    EXPECT_EQ(linhasDe(3644), 1);
    EXPECT_EQ(linhasDe(2902), 0);
}

TEST_P(TemplatesEventos, WithoutReplacementTheBoardKeepsItsUser)
{
    bio(false);
    const QByteArray a1 = padrao(400, 1);
    fila(1, QStringLiteral("77"), a1, padrao(400, 2));
    ASSERT_TRUE(esperar([&] { return feito(); }, 20000));
    fila(1, QStringLiteral("77"), padrao(400, 3), padrao(400, 4));
    ASSERT_TRUE(esperar([&] { return feito(); }, 20000));
    EXPECT_EQ(naPlaca(QStringLiteral("77")), Cabecalho404 + a1);
    EXPECT_EQ(linhasDe(2905), 1);
    EXPECT_EQ(linhasDe(2922), 0);
}

TEST_P(TemplatesEventos, AFullBaseIsTriedThreeTimesThenTheNextJobDropsTheRow)
{
    bio(true);
    ASSERT_TRUE(sim.controle(QStringLiteral("bio 1 capacity 1")).startsWith(QLatin1String("OK")));
    fila(1, QStringLiteral("1"), padrao(400, 1), padrao(400, 2));
    ASSERT_TRUE(esperar([&] { return feito(); }, 20000));
    fila(1, QStringLiteral("2"), padrao(400, 3), padrao(400, 4));
    ASSERT_TRUE(esperar([&] { return feito(); }, 30000))
        << zarvo(1).Biometria().EstadoEnviaTemplate;
    // The first send and two more, then the full base is the job's end; the
    // next job drops the row without sending it.
    EXPECT_EQ(linhasDe(2910), 1 + 3);
    EXPECT_EQ(linhasDe(2907), 1);
    EXPECT_FALSE(zarvo(1).Biometria().BaseCheia);
    EXPECT_EQ(usuarios(), 1);
    EXPECT_FALSE(naPlaca(QStringLiteral("2")).has_value());
}

PORTARIS_AMBOS_MOTORES(TemplatesEventos);

// --- mode 2: the verdicts and the card reads, events raised by the test ----------------------

class TemplatesVereditos : public ComFila<Configuracao>
{
protected:
    CZarvo &preparar()
    {
        ajustes(true);
        CZarvo &z = carregarEventos(1,
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), 3 } });
        z.setEstadoAtual(estEsperaCartao);
        return z;
    }
    // A job that sent its row's templates and waits for the library.
    void aguardandoVeredito(CZarvo &z, qint32 codigo)
    {
        z.Biometria().CodTemplateHamster = codigo;
        z.Biometria().NumUsuarioHamster = QStringLiteral("55");
        z.Biometria().EstadoEnviaTemplate = 1;
        z.Biometria().TempoEsperaHamster = z.Biometria().TimeoutHamster = ambiente->relogio->tick();
        z.setProximoEstadoEnviaTemplateTCPOK(3);
        ASSERT_EQ(z.Biometria().EstadoEnviaTemplate, 5);
    }
    void ticket(CZarvo &z, const QByteArray &registro, bool esperado)
    {
        QByteArray t(2, '\0');
        t[0] = 1;
        t += registro.leftJustified(22, char(0xFF));
        ZarvoBytes d(t.begin(), t.end());
        bool ack = !esperado;
        colecao->Ticket(z.Configuracao().Numero, d, ack);
        EXPECT_EQ(ack, esperado);
    }
    void visitarDepois(qint64 ms)
    {
        ambiente->relogio->agoraTick += ms;
        colecao->Visitar();
    }
};

TEST_P(TemplatesVereditos, AnInclusionVerdictOfEveryKindCountsAndARemovalOneDoesNot)
{
    CZarvo &z = preparar();
    struct Caso
    {
        quint8 tipo, status;
        bool excluida;
    };
    for (const Caso &c : { Caso { 22, 1, true }, Caso { 102, 1, true }, Caso { 103, 2, true },
             Caso { 21, 1, false } }) {
        SCOPED_TRACE(testing::Message() << int(c.tipo) << " " << int(c.status));
        z.setEstadoAtual(estEsperaCartao);
        const qint32 codigo = fila(1, QStringLiteral("55"), padrao(400, 1));
        aguardandoVeredito(z, codigo);
        ticket(z, bytes({ 13, c.tipo, c.status }), true);
        if (c.tipo != 21) {
            EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 3);
        } else {
            // A removal's verdict moves a send to the sub-state it waits for,
            // where it is no inclusion verdict.
            z.Biometria().EstadoEnviaTemplate = 3;
        }
        visitarDepois(1501);
        EXPECT_EQ(linhas(1), c.excluida ? 0 : 1);
        if (c.excluida) {
            EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
            EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
            continue;
        }
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 3);
        // Without its verdict the job ends after 5 s; the row waits for a
        // later job and the readers are given back.
        visitarDepois(3600);
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
        EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
        EXPECT_EQ(linhas(1), 1);
        exec(QStringLiteral("DELETE FROM TemplatesHamster"));
    }
}

TEST_P(TemplatesVereditos, AVerdictOutsideAJobMovesNothing)
{
    CZarvo &z = preparar();
    const qint32 codigo = fila(1, QStringLiteral("55"), padrao(400, 1));
    z.Biometria().CodTemplateHamster = codigo;
    z.setProximoEstadoEnviaTemplateTCPOK(7);
    z.Biometria().EstadoEnviaTemplate = 0;
    ticket(z, bytes({ 13, 21, 1 }), true);
    EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
    EXPECT_EQ(linhas(1), 1);

    // A refused removal ends the job and gives the readers back.
    aguardandoVeredito(z, codigo);
    z.setProximoEstadoEnviaTemplateTCPOK(7);
    ticket(z, bytes({ 13, 21, 2 }), true);
    EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
    EXPECT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    EXPECT_EQ(linhas(1), 1);
}

TEST_P(TemplatesVereditos, ACardReadDuringAJobIsQueuedAndTakenAfterIt)
{
    CZarvo &z = preparar();
    const qint32 codigo = fila(1, QStringLiteral("55"), padrao(400, 1));
    aguardandoVeredito(z, codigo);
    // A card at reader 1 (type 2, direction 66, card 4711).
    ticket(z, bytes({ 2, 66, 4, 7, 1, 1, 255 }), false);
    EXPECT_EQ(z.ExisteElementoNaFila(), 1);
    EXPECT_FALSE(z.Linha().RecebeuTicketTCP);
    // A turnstile's report still goes through.
    ticket(z, bytes({ 6, 66, 255 }), true);
    EXPECT_TRUE(z.Linha().RecebeuTicketTCP);
    z.Linha().RecebeuTicketTCP = false;

    ticket(z, bytes({ 13, 22, 1 }), true);
    visitarDepois(1501);
    ASSERT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
    ASSERT_EQ(z.EstadoAtual(), estEnviaConfigEntrada);
    // Back at state 27 the queued card is read.
    z.setEstadoAtual(estEsperaCartao);
    ambiente->relogio->agoraTick += 1;
    colecao->Visitar();
    EXPECT_EQ(z.ExisteElementoNaFila(), 0);
    EXPECT_EQ(console.contar(EventosZarvo::PassouCartao, 1), 1);
}

PORTARIS_AMBOS_MOTORES(TemplatesVereditos);

// --- which terminals take part --------------------------------------------------------------

class TemplatesParticipacao : public ComFila<Configuracao>
{
};

TEST_P(TemplatesParticipacao, OnlyBiometricTerminalsThatKeepTemplatesBlockTheirReaders)
{
    struct Caso
    {
        qint32 equipamento;
        bool polling;
        bool participa;
    };
    const Caso casos[] = {
        { 3, true, true },
        { 1, true, true },
        { 5, true, true },
        { 6, true, true },
        { 2, true, false },
        { 4, true, false },
        { 3, false, false },
    };
    quint8 numero = 10;
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.equipamento << " " << c.polling);
        ++numero;
        console = ConsoleGravada();
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        exec(QStringLiteral("DELETE FROM TemplatesHamster"));
        ajustes(true);
        exec(QStringLiteral("UPDATE Configuracoes SET HabilitarCadastroDigitaisBio = ?"),
            { c.polling });
        CZarvo &z = carregar(0, numero, QStringLiteral("bio"),
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), c.equipamento } });
        fila(numero, QStringLiteral("55"), padrao(400, 1), padrao(400, 2));
        z.Biometria().VerificarListaUsrHamsterComDigital = true;
        z.setEstadoAtual(estEsperaCartao);
        const int bloqueios = comandos(numero, ComandoZarvo::ConfigEntrada);
        for (int i = 0; i < 4; ++i) {
            ambiente->relogio->agoraTick += 10;
            colecao->Visitar();
        }
        EXPECT_EQ(comandos(numero, ComandoZarvo::ConfigEntrada) > bloqueios, c.participa);
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate != 0, c.participa);
        if (c.participa) {
            EXPECT_TRUE(sim(numero).displayLinha2.contains(QLatin1String("Zarvo Bloqueado")));
        }
    }
}

TEST_P(TemplatesParticipacao, WithoutNoFingerListEveryOtherIdleTurnSaysSo)
{
    ajustes(true);
    CZarvo &z = carregar(0, 5, QStringLiteral("bio"),
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 3 } });
    z.Biometria().BioPossuiListaSemDigital = false;
    z.setEstadoAtual(estEsperaCartao);
    for (int i = 0; i < 6; ++i) {
        ambiente->relogio->agoraTick += 10;
        colecao->Visitar();
    }
    EXPECT_EQ(linhasDe(2916), 3);
    EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
}

TEST_P(TemplatesParticipacao, TheNoFingerListGoesToStateTwentyFiveOrTwentySeven)
{
    ajustes(true);
    cartao(QStringLiteral("4711"), true);
    CZarvo &z = carregar(0, 5, QStringLiteral("bio"),
        { { QStringLiteral("UsaBiometria"), true },
            { QStringLiteral("EquipamentoBiometria"), 3 } });
    z.Biometria().BioPossuiListaSemDigital = true;
    for (quint8 versao : { 4, 5 }) {
        SCOPED_TRACE(int(versao));
        z.Biometria().VersaoSuperior = versao;
        z.Biometria().EstadoEnviaTemplate = 4;
        z.Biometria().TentativasHamster = 0;
        passo(z, EstEnviaListaUsrSemDigital);
        EXPECT_EQ(z.EstadoAtual(), versao >= 5 ? estEnviaConfigEntrada : estEsperaCartao);
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
    }
    EXPECT_EQ(linhasDe(2914), 2);
    ASSERT_FALSE(console.status.empty());
    EXPECT_EQ(console.status.back().first, texto_(3615));

    // A list that does not go is tried again from state 27; the third
    // failure drops the job.
    sim(5).falhas.recusar = true;
    z.Biometria().EstadoEnviaTemplate = 4;
    z.Biometria().TentativasHamster = 0;
    for (int i = 1; i <= 3; ++i) {
        passo(z, EstEnviaListaUsrSemDigital);
        EXPECT_EQ(z.EstadoAtual(), estEsperaCartao);
        EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, i < 3 ? 4 : 0) << i;
    }
    EXPECT_EQ(linhasDe(2915), 3);
}

PORTARIS_AMBOS_MOTORES(TemplatesParticipacao);

// --- modes 0 and 1: the simulator's terminals in process ----------------------------------------

class TemplatesSincronos : public ComFila<Configuracao>
{
protected:
    // A biometric terminal of firmware 5 with board 83, as the configuration
    // chain leaves it, waiting for a card.
    CZarvo &bio(qint32 modo, quint8 numero)
    {
        console = ConsoleGravada();
        colecao.reset();
        exec(QStringLiteral("DELETE FROM Zarvos"));
        exec(QStringLiteral("DELETE FROM TemplatesHamster"));
        ajustes(true);
        CZarvo &z = carregar(modo, numero, QStringLiteral("bio"),
            { { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), 3 } });
        z.Biometria().VersaoSuperior = 5;
        z.Modelo().versaoFW = 503;
        z.Biometria().ModeloBio = QStringLiteral("83");
        ambiente->contexto->Conhecidos().DefinirModeloBio(numero, QStringLiteral("83"));
        z.Biometria().BioPossuiListaSemDigital = false;
        z.setEstadoAtual(estEsperaCartao);
        return z;
    }
    // Visits 1.6 s apart while the job runs or the terminal is away from
    // state 27; the job's start is the first visit.
    void job(CZarvo &z)
    {
        z.Biometria().VerificarListaUsrHamsterComDigital = true;
        for (int i = 0; i < 40; ++i) {
            ambiente->relogio->agoraTick += 1600;
            colecao->Visitar();
            if (i > 0 && z.Biometria().EstadoEnviaTemplate == 0
                && z.EstadoAtual() == estEsperaCartao)
                return;
        }
        ADD_FAILURE() << "the job did not end: " << z.Biometria().EstadoEnviaTemplate;
    }
    bool naPlaca(quint8 numero, const char *usuario)
    {
        return sim(numero).usuarioBio(QByteArray(usuario)) != sim(numero).usuariosBio.end();
    }
};

TEST_P(TemplatesSincronos, TheVerdictIsReadAsReply207)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        const quint8 n = quint8(5 + modo);
        CZarvo &z = bio(modo, n);
        fila(n, QStringLiteral("12345678"), padrao(400, 1), padrao(400, 2));
        job(z);
        EXPECT_TRUE(naPlaca(n, "12345678"));
        EXPECT_EQ(linhas(n), 0);
        EXPECT_EQ(linhasDe(2903), 1);

        // The board holds the user: removed, then sent again (mode 1 at
        // once, the serial line by the next job).
        fila(n, QStringLiteral("12345678"), padrao(400, 3), padrao(400, 4));
        job(z);
        if (modo == 0) {
            EXPECT_EQ(linhasDe(2922), 1);
            EXPECT_EQ(linhas(n), 1);
            job(z);
        }
        EXPECT_EQ(linhas(n), 0);
        EXPECT_EQ(linhasDe(2905), 1);
        EXPECT_EQ(sim(n).usuarioBio(QByteArray("12345678"))->second.templateA,
            Cabecalho404 + padrao(400, 3));

        // A removal row.
        fila(n, QStringLiteral("12345678"), QByteArray("a"), nulo(), 1);
        job(z);
        EXPECT_FALSE(naPlaca(n, "12345678"));
        EXPECT_EQ(linhas(n), 0);
        EXPECT_EQ(linhasDe(3644), 1);
        EXPECT_EQ(linhasDe(2902), 0);
    }
}

TEST_P(TemplatesSincronos, AFullBaseTwiceResentThenDroppedByTheNextJob)
{
    for (qint32 modo : { 0, 1 }) {
        SCOPED_TRACE(modo);
        const quint8 n = quint8(5 + modo);
        CZarvo &z = bio(modo, n);
        sim(n).capacidadeBio = 0;
        fila(n, QStringLiteral("42"), padrao(400, 1), padrao(400, 2));
        job(z);
        // The first send and two more; then the job ends with the base full
        // and the row kept.
        EXPECT_EQ(linhasDe(2910), 3);
        EXPECT_EQ(linhasDe(2907), 1);
        EXPECT_TRUE(z.Biometria().BaseCheia);
        EXPECT_EQ(linhas(n), 1);
        // The next job drops the row and clears the mark.
        job(z);
        EXPECT_EQ(linhas(n), 0);
        EXPECT_FALSE(z.Biometria().BaseCheia);
        EXPECT_EQ(linhasDe(2910), 3);
        EXPECT_FALSE(naPlaca(n, "42"));
    }
}

TEST_P(TemplatesSincronos, ANewerBoardIsLeftAloneOnASynchronousLink)
{
    CZarvo &z = bio(0, 5);
    z.Biometria().VersaoSuperior = 6;
    fila(5, QStringLiteral("42"), padrao(400, 1), padrao(400, 2));
    const int bloqueios = comandos(5, ComandoZarvo::ConfigEntrada);
    for (int i = 0; i < 4; ++i) {
        ambiente->relogio->agoraTick += 1600;
        colecao->Visitar();
    }
    EXPECT_EQ(z.Biometria().EstadoEnviaTemplate, 0);
    EXPECT_EQ(comandos(5, ComandoZarvo::ConfigEntrada), bloqueios);
    EXPECT_EQ(linhas(5), 1);
    EXPECT_EQ(console.linhasDebug(QStringLiteral("templates not sent")), 1);
}

PORTARIS_AMBOS_MOTORES(TemplatesSincronos);

} // namespace
