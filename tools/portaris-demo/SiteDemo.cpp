/*
 * Fills an empty database with the demo site, makes it ready for each run and reads back what a
 * run produced. Criar writes the lasting rows in order of dependence, carrying the generated keys
 * in Chaves, and ends by calling Reiniciar. Reiniciar writes whatever depends on the start time
 * and clears the last run's traces, so it can be called again on the same site. SiteAtual tells
 * from a mark in Parametros whether the database holds this version of the site. The remaining
 * functions count events, records and export lines after a run. Errors travel back as values, and
 * the first one ends the work.
 */
#include "SiteDemo.h"

#include "Conexao.h"

#include "../../tests/terminal/ZarvoPadrao.h"

#include <QFile>
#include <QTextStream>

#include <array>
#include <tuple>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Registros;
using platform::database::ResultadoBanco;

namespace SiteDemo {

namespace {

// The mark of the site's version in Parametros: an older demo database
// (another site, serial terminals in mode 0) has none. Raise the version
// whenever Criar makes another site, so that a demo home of the earlier one
// is put aside and made again.
const QString kMarca = QStringLiteral("SiteDemo");
const QString kVersao = QStringLiteral("3");

// One employee of the fixed table. The name is read as UTF-8, the registration and card numbers as
// Latin-1.
struct Funcionario
{
    qint32 codigo;
    const char *nome;
    const char *matricula;
    const char *cartao;
};

// These codes are written as COD_PESSOA instead of being left to the database, so Reiniciar can
// address the same people later without a lookup. Employees and visitors share the Pessoas table,
// so a new code must differ from both groups.
constexpr qint32 kAna = 1, kBruno = 2, kCarla = 3, kDan = 4, kEva = 5, kFabio = 6;
constexpr qint32 kGil = 11, kHugo = 12;

constexpr Funcionario kFuncionarios[] = {
    { kAna, "Ana Operadora", "0001", CartaoAna },
    { kBruno, "Bruno Almeida", "0002", CartaoBruno },
    { kCarla, "Carla Souza", "0003", CartaoCarla },
    { kDan, "Dan Pereira", "0004", CartaoDan },
    { kEva, "Eva Lima", "0005", CartaoEva },
    { kFabio, "Fábio Rocha", "0006", CartaoFabio },
};

// Event types of the monitor's lists (Eventos.Tipo) that refuse a passage:
// invalid card, blocked person, refused, wrong password, interlock.
constexpr qint32 kTipoLiberado = 4;
// Kept as text because it is spliced into an IN (...) list. LerResumo and LerDecisoesPorTerminal
// both use it, which keeps their idea of a refusal the same.
const QString kTiposNegados = QStringLiteral("7, 11, 12, 21, 22");

// Runs the statements in order; the first failure ends the run.
ErroBanco executar(Conexao &c, std::initializer_list<std::pair<QString, QVariantList>> comandos)
{
    // No transaction is opened here: the statements before a failing one have already run, and
    // undoing them is up to whoever holds the connection.
    for (const auto &[sql, valores] : comandos)
        if (ErroBanco e = c.executar(sql, valores).erro; !e.ok())
            return e;
    return {};
}

// Builds the INSERT from the map. keys() and values() both follow the map's key order, so each
// value meets its own column whatever order the caller wrote them in. A map with Descricao and
// SolicitarSenha gives "(Descricao, SolicitarSenha) VALUES (?, ?)". Values are bound, while table
// and column names go into the text as they are.
ErroBanco inserir(Conexao &c, const QString &tabela, const QVariantMap &linha)
{
    const QStringList marcas(linha.size(), QStringLiteral("?"));
    return c
        .executar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(tabela, linha.keys().join(QStringLiteral(", ")),
                          marcas.join(QStringLiteral(", "))),
            linha.values())
        .erro;
}

// Inserts a row whose key the database gives, and answers that key.
ResultadoBanco<qint32> inserirComChave(Conexao &c, const QString &tabela, const QVariantMap &linha)
{
    if (ErroBanco e = inserir(c, tabela, linha); !e.ok())
        return e;
    // The key has to be read before anything else is inserted on this connection. A negative key
    // means failure, and the reason is then in erro.
    ErroBanco erro;
    const qint64 chave = c.ultimoIdInserido(&erro);
    if (chave < 0)
        return erro;
    return qint32(chave);
}

// Keeps only the time of day. An end past midnight therefore comes out smaller than its start:
// 22:00 plus three hours gives "01:00:00".
QString hora(const QDateTime &momento)
{
    return momento.time().toString(QStringLiteral("HH:mm:ss"));
}

// Keys the database gave to the locations and time zones. locaisEZonas fills them and must run
// first, as the profiles, people, terminals and alarm recipients refer to them.
struct Chaves
{
    qint32 recepcao = 0, escritorios = 0, laboratorio = 0;
    qint32 comercial = 0, noturno = 0;
};

ErroBanco locaisEZonas(Conexao &c, Chaves &k)
{
    // Each pair ties a field of k to the description of its row, so the new key is stored straight
    // through the pointer. After a failure the later fields are still 0, and Criar stops there.
    for (auto [chave, nome] : { std::pair { &k.recepcao, QStringLiteral("Recepção") },
             std::pair { &k.escritorios, QStringLiteral("Escritórios") },
             std::pair { &k.laboratorio, QStringLiteral("Laboratório") } }) {
        const auto r = inserirComChave(c, QStringLiteral("LocaisDeAcesso"),
            { { QStringLiteral("Descricao"), nome }, { QStringLiteral("SolicitarSenha"), false } });
        if (!r.ok())
            return r.erro();
        *chave = *r;
    }
    // Their intervals are written by Reiniciar, relative to the run.
    for (auto [chave, nome] : { std::pair { &k.comercial, QStringLiteral("Comercial") },
             std::pair { &k.noturno, QStringLiteral("Noturno") } }) {
        const auto r = inserirComChave(
            c, QStringLiteral("ZonasDeTempo"), { { QStringLiteral("Descricao"), nome } });
        if (!r.ok())
            return r.erro();
        *chave = *r;
    }
    return {};
}

// Profiles: everybody's "Geral" (every location in business hours), Carla's
// "Noturno" (the same locations at night only) and the visitors' (the
// reception and the offices in business hours).
ResultadoBanco<std::array<qint32, 3>> perfis(Conexao &c, const Chaves &k)
{
    struct Perfil
    {
        QString nome;
        qint32 zona;
        std::vector<qint32> locais;
    };
    const Perfil lista[] = {
        { QStringLiteral("Geral"), k.comercial, { k.recepcao, k.escritorios, k.laboratorio } },
        { QStringLiteral("Noturno"), k.noturno, { k.recepcao, k.escritorios, k.laboratorio } },
        { QStringLiteral("Visitantes"), k.comercial, { k.recepcao, k.escritorios } },
    };
    // The order of this array is a contract with pessoas, which picks profiles by position: 0 is
    // Geral, 1 Noturno and 2 Visitantes. Reordering lista without changing pessoas would hand out
    // the wrong access.
    std::array<qint32, 3> chaves {};
    for (std::size_t i = 0; i < std::size(lista); ++i) {
        const auto r = inserirComChave(c, QStringLiteral("PerfisDeAcesso"),
            { { QStringLiteral("Descricao"), lista[i].nome } });
        if (!r.ok())
            return r.erro();
        chaves.at(i) = *r;
        // One row for each location the profile opens, all with the profile's single time zone:
        // three for Geral, three for Noturno and two for Visitantes.
        for (qint32 local : lista[i].locais)
            if (ErroBanco e = inserir(c, QStringLiteral("PerfisDeAcessoDados"),
                    { { QStringLiteral("COD_PERFIL"), *r }, { QStringLiteral("COD_LOCAL"), local },
                        { QStringLiteral("COD_ZT"), lista[i].zona },
                        { QStringLiteral("NumEntradas"), QVariant() } });
                !e.ok())
                return e;
    }
    return chaves;
}

// A card of the register; a free card (no holder) is one the site lends.
ErroBanco cartao(Conexao &c, const char *numero, const QVariant &pessoa)
{
    // The same number serves as card number and as bar code.
    const QString n = QString::fromLatin1(numero);
    return inserir(c, QStringLiteral("Cartoes"),
        { { QStringLiteral("NUM_CARTAO"), n }, { QStringLiteral("CodigoDeBarras"), n },
            { QStringLiteral("COD_PESSOA"), pessoa }, { QStringLiteral("Offline"), false } });
}

// Writes each person in three steps: the row in Pessoas, the row of the person's kind under the
// same code, then the card that refers to that code. The rows in Pessoas carry Tipo 0 for
// employees and 1 for visitors.
ErroBanco pessoas(Conexao &c, const Chaves &k, const std::array<qint32, 3> &perfil)
{
    for (const Funcionario &f : kFuncionarios) {
        // Carla gets the night zone twice, through her profile and as her own COD_ZT, so that the
        // two do not contradict each other.
        const bool noturno = f.codigo == kCarla;
        if (ErroBanco e = executar(c,
                { { QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 0)"),
                    { f.codigo } } });
            !e.ok())
            return e;
        // The exceptions here carry the script's scenes. Eva ignores the route because her first
        // read is at T6, inside the reception, without an entry at T1. She does not ignore
        // anti-passback, which is what refuses her second read. Bruno is marked as blocked here,
        // but the period of the block comes from Reiniciar. Fábio is the one employee with an
        // access password.
        if (ErroBanco e = inserir(c, QStringLiteral("Funcionarios"),
                { { QStringLiteral("COD_PESSOA"), f.codigo },
                    { QStringLiteral("Nome"), QString::fromUtf8(f.nome) },
                    { QStringLiteral("Matricula"), QString::fromLatin1(f.matricula) },
                    { QStringLiteral("COD_PERFIL"), perfil.at(noturno ? 1 : 0) },
                    { QStringLiteral("COD_ZT"), noturno ? k.noturno : k.comercial },
                    { QStringLiteral("IgnorarRota"), f.codigo == kEva },
                    { QStringLiteral("IgnorarAntiPassback"), false },
                    { QStringLiteral("IgnorarEntradas"), true },
                    { QStringLiteral("Bloqueado"), f.codigo == kBruno },
                    { QStringLiteral("SenhaAcesso"),
                        f.codigo == kFabio ? QVariant(QStringLiteral("4321")) : QVariant() } });
            !e.ok())
            return e;
        if (ErroBanco e = cartao(c, f.cartao, f.codigo); !e.ok())
            return e;
    }
    // Gil and Hugo get the same rights. What sets them apart is the visit, which Reiniciar gives
    // to Gil alone.
    for (auto [codigo, nome, numero] : { std::tuple { kGil, "Gil Tavares", CartaoGil },
             std::tuple { kHugo, "Hugo Mendes", CartaoHugo } }) {
        if (ErroBanco e = executar(c,
                { { QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, 1)"),
                    { codigo } } });
            !e.ok())
            return e;
        if (ErroBanco e = inserir(c, QStringLiteral("Visitantes"),
                { { QStringLiteral("COD_PESSOA"), codigo },
                    { QStringLiteral("Nome"), QString::fromUtf8(nome) },
                    { QStringLiteral("Empresa"), QStringLiteral("Fornecedora Ltda.") },
                    { QStringLiteral("COD_PERFIL"), perfil.at(2) },
                    { QStringLiteral("COD_ZT"), k.comercial },
                    { QStringLiteral("IgnorarRota"), true },
                    { QStringLiteral("IgnorarAntiPassback"), true },
                    { QStringLiteral("IgnorarEntradas"), true } });
            !e.ok())
            return e;
        if (ErroBanco e = cartao(c, numero, codigo); !e.ok())
            return e;
    }
    // The card lent to Fábio is a card of the register that holds nobody:
    // while the loan runs it is his, and his own card is nobody's.
    if (ErroBanco e = cartao(c, CartaoProvisorioFabio, QVariant()); !e.ok())
        return e;
    // Dan is greeted on the display while his message lasts (its period is
    // written by Reiniciar).
    return inserir(c, QStringLiteral("Mensagens"),
        { { QStringLiteral("COD_PESSOA"), kDan }, { QStringLiteral("DataHora"), false },
            { QStringLiteral("Linha1"), QStringLiteral("OLA DAN") },
            { QStringLiteral("AlinhamentoL1"), 2 },
            { QStringLiteral("Linha2"), QStringLiteral("BOM TRABALHO") },
            { QStringLiteral("AlinhamentoL2"), 2 }, { QStringLiteral("Tempo"), 3 } });
}

// Function key 3, "Serviço externo": the time zone is checked, the route is
// not (a person coming back from an errand may enter wherever he is).
ErroBanco funcao(Conexao &c)
{
    // This is an update, so the row of the function key must already be in Funcoes. The values
    // follow the order of the columns in the text, with the key's number last for the WHERE.
    return executar(c,
        { { QStringLiteral("UPDATE Funcoes SET Habilitada = ?, Linha1 = ?, Linha2 = ?, Tempo = ?, "
                           "PermitirVisitantes = ?, AcionaPorta1 = ?, ConsultaZona = ?, "
                           "ConsultaAntipassback = ?, ConsultaRota = ?, ConsultaNumeroEntradas = ? "
                           "WHERE COD_FUNCAO = ?"),
            { true, QStringLiteral("SERVICO EXTERNO"), QStringLiteral("PASSE O CARTAO"), 10, false,
                true, true, false, false, false, FuncaoDan } } });
}

QVariantMap terminal(quint8 numero, const QString &descricao, const QVariantMap &mudar)
{
    // Builds a terminal's row in layers: the standard row for its number, then what the demo's
    // terminals share, then the terminal's own changes. insert replaces a key that is already
    // there, so mudar has to come last for its values to win.
    QVariantMap linha = zarvoPadrao(numero);
    linha.insert(QStringLiteral("Descricao"), descricao);
    linha.insert(QStringLiteral("ZarvoInativo"), false);
    // The simulator's terminals connect from the loopback address.
    linha.insert(QStringLiteral("EnderecoIP"), QStringLiteral("127.0.0.1"));
    linha.insert(QStringLiteral("VerificarEnderecoIP"), true);
    linha.insert(mudar);
    return linha;
}

ErroBanco terminais(Conexao &c, const Chaves &k)
{
    const QVariant fora; // outside the controlled area
    // For each reader, Local is the place a person stands in when reading the card and AcessoA the
    // place the passage leads to. An entrance and its exit mirror each other: at T1, reader 1 goes
    // from outside to the reception and reader 2 from the reception to outside.
    const QString L1Local = QStringLiteral("Leitor1Local"), L1A = QStringLiteral("Leitor1AcessoA"),
                  L2Local = QStringLiteral("Leitor2Local"), L2A = QStringLiteral("Leitor2AcessoA");
    // In FuncoesHabilitadas the bit of a key lies one above its number: key 3 sets 1 << 4, which
    // is 16.
    const QVariantMap linhas[] = {
        // The entrance: reader 1 outside, reader 2 inside the reception, one
        // door with its sensor on input 1, an endless beep when it is left
        // open beyond 8 seconds.
        terminal(T1, QStringLiteral("T1 Entrada"),
            { { L1Local, fora }, { L1A, k.recepcao }, { QStringLiteral("Leitor2Habilitado"), true },
                { QStringLiteral("Leitor2Porta"), 1 }, { L2Local, k.recepcao }, { L2A, fora },
                { QStringLiteral("Sensor1"), 1 }, { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("TempoPorta1Aberta"), 8 },
                { QStringLiteral("AcionaBipPorta1"), true } }),
        // The visitors' turnstile: in at reader 1, out at reader 2, where the
        // visitor's card drops into the urn and is written off.
        terminal(T2, QStringLiteral("T2 Catraca visitantes"),
            { { QStringLiteral("Catraca"), true }, { QStringLiteral("Urna"), true },
                { QStringLiteral("Leitor2Habilitado"), true },
                { QStringLiteral("Leitor1Porta"), 0 }, { L1Local, fora }, { L1A, k.recepcao },
                { L2Local, k.recepcao }, { L2A, fora },
                { QStringLiteral("Leitor2BaixaAutomatica"), true } }),
        // The offices' door: no sensor, a keypad and function key 3.
        terminal(T3, QStringLiteral("T3 Escritórios"),
            { { L1Local, k.recepcao }, { L1A, k.escritorios },
                { QStringLiteral("AceitaTeclado"), true },
                { QStringLiteral("FuncoesHabilitadas"), 1 << (FuncaoDan + 1) } }),
        // The laboratory's biometric door from the offices.
        terminal(T4, QStringLiteral("T4 Laboratório bio"),
            { { L1Local, k.escritorios }, { L1A, k.laboratorio },
                { QStringLiteral("UsaBiometria"), true },
                { QStringLiteral("EquipamentoBiometria"), 1 },
                { QStringLiteral("HabilitaIdentificacao"), true },
                { QStringLiteral("HabilitaVerificacao"), false } }),
        // The laboratory's door from the reception, interlocked with the
        // entrance: the two are never open together.
        terminal(T5, QStringLiteral("T5 Laboratório"),
            { { L1Local, k.recepcao }, { L1A, k.laboratorio }, { QStringLiteral("Sensor1"), 1 },
                { QStringLiteral("TempoPorta1"), 3 },
                { QStringLiteral("TempoPorta1Aberta"), 10 } }),
        // The one-way tourniquet from the reception into the offices, with
        // anti-passback.
        terminal(T6, QStringLiteral("T6 Torniquete"),
            { { QStringLiteral("Catraca"), true }, { QStringLiteral("CatUnidirecional"), true },
                { QStringLiteral("Zarvo2"), true }, { QStringLiteral("TorniqueteZarvo2"), true },
                { QStringLiteral("Leitor1Porta"), 0 }, { L1Local, k.recepcao },
                { L1A, k.escritorios }, { QStringLiteral("AntiPassback"), true } }),
    };
    // The terminals go in before the rows that name them by NumZarvo, in the interlock below and
    // in the export's list.
    for (const QVariantMap &linha : linhas)
        if (ErroBanco e = inserir(c, QStringLiteral("Zarvos"), linha); !e.ok())
            return e;

    const auto intertravamento = inserirComChave(c, QStringLiteral("Intertravamentos"),
        { { QStringLiteral("Descricao"), QStringLiteral("Eclusa entrada-laboratório") } });
    if (!intertravamento.ok())
        return intertravamento.erro();
    // The interlock is one parent row and a member row for each door, here door 1 of T1 and door 1
    // of T5. The script relies on it when Dan is refused at T5 while T1 stands open.
    for (quint8 numero : { T1, T5 })
        if (ErroBanco e = inserir(c, QStringLiteral("IntertravamentosDados"),
                { { QStringLiteral("COD_INTERTRAVAMENTO"), *intertravamento },
                    { QStringLiteral("NumZarvo"), numero }, { QStringLiteral("Porta"), 1 } });
            !e.ok())
            return e;
    return {};
}

// The automatic export (the fixed line) of every terminal's passages, and
// the laboratory's alarm recipients; no mail server, so no mail leaves
// until one is configured.
ErroBanco exportacaoEAlarmes(Conexao &c, const Chaves &k, const Opcoes &o)
{
    // The export's own row comes first, since its key ties the terminals to it in the loop below.
    // The path stored here is the file that Reiniciar deletes and LerResumo counts, so all three
    // must be given the same one.
    const auto arquivo = inserirComChave(c, QStringLiteral("Arquivos"),
        { { QStringLiteral("Descricao"), QStringLiteral("Ponto automático") },
            { QStringLiteral("Caminho"), o.arquivoExportacao },
            { QStringLiteral("TipoExportacao"), 2 }, { QStringLiteral("PessoasExportar"), 0 },
            { QStringLiteral("Marcacoes"), 0 }, { QStringLiteral("TipoBilhetes"), 0 },
            { QStringLiteral("Automatico"), 1 } });
    if (!arquivo.ok())
        return arquivo.erro();
    for (quint8 numero : { T1, T2, T3, T4, T5, T6 })
        if (ErroBanco e = inserir(c, QStringLiteral("ArquivosZarvos"),
                { { QStringLiteral("COD_ARQUIVO"), *arquivo },
                    { QStringLiteral("NumZarvo"), numero } });
            !e.ok())
            return e;
    // Both recipients belong to the laboratory and to no other location.
    for (const QString &email :
        { QStringLiteral("seguranca@demo.example"), QStringLiteral("laboratorio@demo.example") })
        if (ErroBanco e = inserir(c, QStringLiteral("LocaisDeAcessoEmails"),
                { { QStringLiteral("COD_LOCAL"), k.laboratorio },
                    { QStringLiteral("Email"), email } });
            !e.ok())
            return e;
    // The terminals' clocks are set with their seconds: set to the minute,
    // a terminal stamps its records up to a minute behind the monitor's
    // events.
    return executar(c,
        { { QStringLiteral("UPDATE Configuracoes SET Comunicacao = ?, Porta = ?, PortaTCP = ?, "
                           "IPServidorSMTP = NULL, HabilitarRelogioSegundos = ?"),
              { o.comunicacao, 1, o.portaTcp, true } },
            { QStringLiteral("INSERT INTO Parametros (Nome, Valor) VALUES (?, ?)"),
                { kMarca, kVersao } } });
}

// The query must name its count n, because the value is fetched by that column name.
ResultadoBanco<qint64> contar(Conexao &c, const QString &sql, const QVariantList &valores = {})
{
    const Registros r = c.consultar(sql, valores);
    if (!r.ok())
        return r.erro();
    return r.inteiro(QStringLiteral("n"));
}

// Finds a key by a row's description. The query must take one parameter and name its result k. A
// missing row is reported as an error, so Reiniciar stops on a database without the site.
ResultadoBanco<qint32> chaveDe(Conexao &c, const QString &sql, const QString &nome)
{
    const Registros r = c.consultar(sql, { nome });
    if (!r.ok())
        return r.erro();
    if (r.eof())
        return ErroBanco::outro(QStringLiteral("the demo site has no ") + nome);
    return qint32(r.inteiro(QStringLiteral("k")));
}

// Removes the holidays that fall on one of the dates, those repeated every
// year included.
ErroBanco semFeriados(Conexao &c, std::initializer_list<QDate> datas)
{
    // The holidays are all read and compared here, because a yearly one matches by day and month
    // whatever year it was stored with: one kept as 1 January of an earlier year is removed for a
    // run on any 1 January.
    Registros r = c.consultar(QStringLiteral("SELECT COD_FERIADO, Data, Repete FROM Feriados"));
    if (!r.ok())
        return r.erro();
    // The codes are collected first and deleted after the loop, so the table is not changed while
    // its rows are being read.
    QVariantList remover;
    for (; !r.eof(); r.proximo()) {
        const QDate d = r.dataHora(QStringLiteral("Data")).date();
        const bool repete = r.booleano(QStringLiteral("Repete"));
        for (const QDate &data : datas)
            if (d == data || (repete && d.month() == data.month() && d.day() == data.day()))
                remover << r.inteiro(QStringLiteral("COD_FERIADO"));
    }
    for (const QVariant &codigo : remover)
        if (ErroBanco e
            = c.executar(QStringLiteral("DELETE FROM Feriados WHERE COD_FERIADO = ?"), { codigo })
                  .erro;
            !e.ok())
            return e;
    return {};
}

} // namespace

// Expects a database that has the schema but not the site. Places and zones come first because the
// other steps need their keys, and profiles come before the people who hold them. The version mark
// is the last thing exportacaoEAlarmes writes, so a creation that stopped before that point does
// not pass for a current site in SiteAtual.
ErroBanco Criar(Conexao &c, const QDateTime &inicio, const Opcoes &opcoes)
{
    Chaves k;
    if (ErroBanco e = locaisEZonas(c, k); !e.ok())
        return e;
    const auto p = perfis(c, k);
    if (!p.ok())
        return p.erro();
    if (ErroBanco e = pessoas(c, k, *p); !e.ok())
        return e;
    if (ErroBanco e = funcao(c); !e.ok())
        return e;
    if (ErroBanco e = terminais(c, k); !e.ok())
        return e;
    if (ErroBanco e = exportacaoEAlarmes(c, k, opcoes); !e.ok())
        return e;
    return Reiniciar(c, inicio, opcoes);
}

// Moves the site to a new start time. Rows that belong to a run are deleted before they are
// inserted again, so repeated calls do not pile them up.
ErroBanco Reiniciar(Conexao &c, const QDateTime &inicio, const Opcoes &opcoes)
{
    // The zones are found by the descriptions that locaisEZonas gave them; renaming one there
    // without changing it here ends in an error from chaveDe.
    const QString zona = QStringLiteral("SELECT COD_ZT AS k FROM ZonasDeTempo WHERE Descricao = ?");
    const auto comercial = chaveDe(c, zona, QStringLiteral("Comercial"));
    if (!comercial.ok())
        return comercial.erro();
    const auto noturno = chaveDe(c, zona, QStringLiteral("Noturno"));
    if (!noturno.ok())
        return noturno.erro();
    const QString intervalo = QStringLiteral(
        "INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, Qua, Qui, Sex, Sab, "
        "Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Gives the eleven values of intervalo: the zone, the two times and eight flags, for the seven
    // weekdays and the holiday column. With all of them set, the day of the run makes no
    // difference.
    const auto todosOsDias = [](qint32 zt, const QDateTime &de, const QDateTime &ate) {
        return QVariantList { zt, hora(de), hora(ate), true, true, true, true, true, true, true,
            true };
    };
    // A day on either side keeps the block and the message in force for the whole run, at whatever
    // hour it starts.
    const QDateTime ontem = inicio.addDays(-1), amanha = inicio.addDays(1);
    // For a run at 10:00, Comercial is 09:00 to 13:00 and Noturno 16:00 to 18:00, so Carla's read
    // falls outside her zone while the others' fall inside theirs. At 22:00, Comercial becomes
    // 21:00 to 01:00. Both visitors lose their visits and only Gil gets a new one, which is why
    // Hugo is refused. Bilhetes, BilhetesOffline and Eventos are emptied so that the counts read
    // afterwards belong to this run alone.
    if (ErroBanco e = executar(c,
            {
                { QStringLiteral("DELETE FROM ZonasDeTempoDados WHERE COD_ZT IN (?, ?)"),
                    { *comercial, *noturno } },
                // An interval that passes midnight runs on into the next day.
                { intervalo,
                    todosOsDias(*comercial, inicio.addSecs(-3600), inicio.addSecs(3 * 3600)) },
                { intervalo,
                    todosOsDias(*noturno, inicio.addSecs(6 * 3600), inicio.addSecs(8 * 3600)) },
                { QStringLiteral("UPDATE Funcionarios SET InicioBloqueio = ?, FimBloqueio = ? "
                                 "WHERE COD_PESSOA = ?"),
                    { ontem, amanha, kBruno } },
                { QStringLiteral("DELETE FROM CartoesProvisorios WHERE COD_PESSOA = ?"),
                    { kFabio } },
                { QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, "
                                 "Inicio, Fim) VALUES (?, ?, ?, ?)"),
                    { QString::fromLatin1(CartaoProvisorioFabio), kFabio, inicio.addSecs(-3600),
                        amanha } },
                { QStringLiteral("UPDATE Mensagens SET Inicio = ?, Fim = ? WHERE COD_PESSOA = ?"),
                    { ontem, amanha, kDan } },
                { QStringLiteral("DELETE FROM Visitas WHERE COD_VISITANTE IN (?, ?)"),
                    { kGil, kHugo } },
                { QStringLiteral(
                      "INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                      "VALIDADE_FIM, COD_VISITADO, PassouCartao) VALUES (?, ?, ?, ?, ?)"),
                    { kGil, inicio.addSecs(-3600), inicio.addSecs(3 * 3600), kAna, 0 } },
                // The urn took Gil's card at the end of the last run.
                { QStringLiteral("UPDATE Cartoes SET COD_PESSOA = ?, DarBaixa = ? "
                                 "WHERE NUM_CARTAO = ?"),
                    { kGil, false, QString::fromLatin1(CartaoGil) } },
                { QStringLiteral("DELETE FROM TemplatesHamster WHERE Usuario = ? AND Acao = 1"),
                    { QString::fromLatin1(CartaoGil) } },
                { QStringLiteral("DELETE FROM Bilhetes"), {} },
                { QStringLiteral("DELETE FROM BilhetesOffline"), {} },
                { QStringLiteral("DELETE FROM Eventos"), {} },
            });
        !e.ok())
        return e;
    // Yesterday is cleared as well because a run at 00:30 has its business interval begin at 23:30
    // of the day before.
    if (ErroBanco e = semFeriados(c, { inicio.date(), ontem.date() }); !e.ok())
        return e;
    // remove also fails on a file that is not there, so existence is tested first and a first run
    // passes. The deletion comes after the database work, since no rollback could bring the file
    // back.
    if (QFile::exists(opcoes.arquivoExportacao) && !QFile::remove(opcoes.arquivoExportacao))
        return ErroBanco::outro(
            QStringLiteral("cannot remove the last run's export file ") + opcoes.arquivoExportacao);
    return {};
}

// Answers false both when the mark is absent and when it carries another version. A failed query
// is an error, not a false, so the caller can tell an old site from an unreadable database.
ResultadoBanco<bool> SiteAtual(Conexao &c)
{
    const Registros r
        = c.consultar(QStringLiteral("SELECT Valor FROM Parametros WHERE Nome = ?"), { kMarca });
    if (!r.ok())
        return r.erro();
    // The end test must come first: without a row there is no value to read.
    return !r.eof() && r.texto(QStringLiteral("Valor")) == kVersao;
}

ResultadoBanco<Resumo> LerResumo(Conexao &c, const QString &arquivoExportacao)
{
    Resumo s;
    // Each count is paired with the field that receives it. eventos covers every type, so it can
    // be larger than liberados and negados together.
    const std::pair<qint64 *, QString> contagens[] = {
        { &s.liberados,
            QStringLiteral("SELECT COUNT(*) AS n FROM Eventos WHERE Tipo = %1")
                .arg(kTipoLiberado) },
        { &s.negados,
            QStringLiteral("SELECT COUNT(*) AS n FROM Eventos WHERE Tipo IN (%1)")
                .arg(kTiposNegados) },
        { &s.bilhetes, QStringLiteral("SELECT COUNT(*) AS n FROM Bilhetes") },
        { &s.eventos, QStringLiteral("SELECT COUNT(*) AS n FROM Eventos") },
    };
    for (const auto &[campo, sql] : contagens) {
        const auto n = contar(c, sql);
        if (!n.ok())
            return n.erro();
        *campo = *n;
    }
    // A file that does not exist is no error: nothing has been exported yet and the line count
    // keeps its initial value. A file that exists but cannot be opened is reported.
    QFile arquivo(arquivoExportacao);
    if (arquivo.open(QIODevice::ReadOnly)) {
        // Lines holding only white space are not counted, so a trailing blank line does not change
        // the figure.
        while (!arquivo.atEnd())
            if (!arquivo.readLine().trimmed().isEmpty())
                ++s.linhasExportacao;
    } else if (arquivo.exists()) {
        return ErroBanco::outro(QStringLiteral("cannot read the export file ") + arquivoExportacao
            + QStringLiteral(": ") + arquivo.errorString());
    }
    return s;
}

// Counts allowed and refused passages together for each terminal, using the same event types as
// LerResumo. A terminal without such events has no entry in the map, so a caller must look it up
// and not expect a zero.
ResultadoBanco<std::map<int, qint64>> LerDecisoesPorTerminal(Conexao &c)
{
    const Registros r = c.consultar(
        QStringLiteral("SELECT nZarvo, COUNT(*) FROM Eventos WHERE Tipo = %1 OR Tipo IN (%2) "
                       "GROUP BY nZarvo")
            .arg(kTipoLiberado)
            .arg(kTiposNegados));
    if (!r.ok())
        return r.erro();
    std::map<int, qint64> decisoes;
    // The columns are taken by position because the count has no name in the query; changing the
    // order of the SELECT would swap terminal and count.
    for (const QList<QVariant> &linha : r.linhas())
        decisoes[linha.value(0).toInt()] = linha.value(1).toLongLong();
    return decisoes;
}

// One figure to a line, always in the same order, each line ended by a newline: three refusals
// give "accesses denied: 3".
QString TextoResumo(const Resumo &r)
{
    QString texto;
    QTextStream s(&texto);
    s << "accesses allowed: " << r.liberados << "\n"
      << "accesses denied: " << r.negados << "\n"
      << "Bilhetes rows: " << r.bilhetes << "\n"
      << "Eventos rows: " << r.eventos << "\n"
      << "export lines: " << r.linhasExportacao << "\n";
    return texto;
}

} // namespace SiteDemo
