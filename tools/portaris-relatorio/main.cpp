// portaris-relatorio: runs a report of the administration program into a PDF
// file, with the program's own layouts, queries and texts.
//
//   portaris-relatorio --engine sqlite --location Portaris.db --report rptCartoesF --pdf f.pdf
//   portaris-relatorio --engine postgresql --location dbhost --report tolRelCartoesP
//       --param inicio="2024-01-05 08:00" --param fim="2024-01-31 18:00"
//       --param por=cartao --param chaves=0001,0002 --pdf provisorios.pdf
//   portaris-relatorio --engine sqlite --location Portaris.db --report rptVisitasCadastradas
//       --command visitas.json --label "Section2.lblPeriodoInicio=01/03/2024 00:00" --pdf v.pdf
//
// The listing layouts (visits, audit trail, meals, employee lists) run over
// a command given in a file: a JSON object {"niveis": [...]}, one object per
// level, outermost first, with "nome" (the level the layout binds), "sql",
// and for a lower level "chavesPai" and "chavesFilho" (the fields that
// relate it to the level above) or "agrupamento" (a level without a query:
// the distinct values of these fields in the level below). The statements
// run on a read-only session.
//
// PostgreSQL credentials: PORTARIS_DB_USER/PORTARIS_DB_PASSWORD or
// PGUSER/PGPASSWORD; never from the command line.
// Exit: 0 the file is written; 1 nothing found (the report's message on
// stderr, no file); 2 a usage error; 3 a database or file error.

#include <Conexao.h>
#include <Motor.h>
#include <Relatorio.h>
#include <RelatoriosCartoes.h>
#include <RelatoriosRastreamento.h>
#include <TextosCliente.h>
#include <modInternacional.h>
#include <rptListagens.h>

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

using namespace platform::database;

namespace {

QTextStream &erros()
{
    static QTextStream s(stderr);
    return s;
}

QString ambiente(const char *nome, const char *alternativo)
{
    return qEnvironmentVariableIsSet(nome) ? qEnvironmentVariable(nome)
                                           : qEnvironmentVariable(alternativo);
}

std::optional<QDateTime> momento(const QString &texto)
{
    for (const auto &formato : { u"yyyy-MM-dd HH:mm:ss"_qs, u"yyyy-MM-dd HH:mm"_qs,
             u"dd/MM/yyyy HH:mm"_qs, u"yyyy-MM-dd"_qs }) {
        const QDateTime m = QDateTime::fromString(texto.trimmed(), formato);
        if (m.isValid())
            return m;
    }
    return std::nullopt;
}

// The provisional cards' choice from --param inicio, fim, por, chaves.
std::optional<RelatoriosCartoes::EscolhaProvisorios> escolha(
    const QHash<QString, QString> &params, QString &erro)
{
    RelatoriosCartoes::EscolhaProvisorios e;
    const auto inicio = momento(params.value(u"inicio"_qs));
    const auto fim = momento(params.value(u"fim"_qs));
    if (!inicio || !fim || *fim < *inicio) {
        erro = u"give --param inicio=... and --param fim=... (yyyy-MM-dd HH:mm), "
               "the start not after the end"_qs;
        return std::nullopt;
    }
    e.inicio = *inicio;
    e.fim = *fim;
    const QString por = params.value(u"por"_qs, u"funcionario"_qs);
    if (por != u"funcionario"_qs && por != u"cartao"_qs) {
        erro = u"--param por= takes funcionario or cartao"_qs;
        return std::nullopt;
    }
    e.porCartao = por == u"cartao"_qs;
    e.tipoResultado = 2;
    if (params.contains(u"chaves"_qs)) {
        e.tipoResultado = 3;
        for (const QString &k : params.value(u"chaves"_qs).split(u',', Qt::SkipEmptyParts)) {
            bool numero = false;
            k.trimmed().toLongLong(&numero);
            if (!numero) {
                erro = u"--param chaves= takes employee codes or card numbers, in digits"_qs;
                return std::nullopt;
            }
            e.chaves << k.trimmed();
        }
    }
    return e;
}

std::optional<RelatoriosRastreamento::Alvo> alvoDoNome(const QString &nome)
{
    using RelatoriosRastreamento::Alvo;
    static const QHash<QString, Alvo> alvos {
        { u"rptrastreamentof"_qs, Alvo::Funcionario },
        { u"tolrelrastreamentofuncionario"_qs, Alvo::Funcionario },
        { u"rptrastreamentoe"_qs, Alvo::FuncionarioEmpresa },
        { u"tolrelrastreamentofuncionarioempresa"_qs, Alvo::FuncionarioEmpresa },
        { u"rptrastreamentov"_qs, Alvo::Visitante },
        { u"tolrelrastreamentovisitante"_qs, Alvo::Visitante },
    };
    const auto i = alvos.constFind(nome.trimmed().toLower());
    return i == alvos.constEnd() ? std::nullopt : std::optional(*i);
}

// A tracking report's choice from --param inicio, fim, todos, tipo, chaves,
// checked as its dialog checks it.
std::optional<RelatoriosRastreamento::Escolha> escolhaRastreamento(
    RelatoriosRastreamento::Alvo alvo, const QHash<QString, QString> &params, QString &erro)
{
    RelatoriosRastreamento::Escolha e;
    e.alvo = alvo;
    const auto inicio = momento(params.value(u"inicio"_qs));
    const auto fim = momento(params.value(u"fim"_qs));
    if (!inicio || !fim) {
        erro = u"give --param inicio=... and --param fim=... (yyyy-MM-dd HH:mm:ss)"_qs;
        return std::nullopt;
    }
    e.inicio = *inicio;
    e.fim = *fim;
    e.todos = params.value(u"todos"_qs) == u"1"_qs;
    bool numero = false;
    e.tipo = params.value(u"tipo"_qs, u"0"_qs).toInt(&numero);
    if (!numero || e.tipo < 0 || e.tipo > 2) {
        erro = u"--param tipo= takes 0 (persons), 1 (departments) or 2 (companies)"_qs;
        return std::nullopt;
    }
    for (const QString &k : params.value(u"chaves"_qs).split(u',', Qt::SkipEmptyParts)) {
        const qint32 chave = k.trimmed().toInt(&numero);
        if (!numero) {
            erro = u"--param chaves= takes codes in digits, comma-separated"_qs;
            return std::nullopt;
        }
        e.chaves << chave;
    }
    const auto recusa = RelatoriosRastreamento::Conferir(e);
    if (recusa != RelatoriosRastreamento::Recusa::Nenhuma) {
        erro = modInternacional::CarregarTexto(RelatoriosRastreamento::TextoRecusa(alvo, recusa));
        return std::nullopt;
    }
    return e;
}

QStringList textos(const QJsonValue &v)
{
    QStringList r;
    for (const QJsonValue &t : v.toArray())
        r << t.toString();
    return r;
}

// A listing's command from its file, its levels named as the data
// environment names them.
std::optional<platform::relatorio::ComandoHierarquico> comandoDoArquivo(
    const QString &nomeComando, const QString &caminho, QString &erro)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        erro = caminho + u": "_qs + arquivo.errorString();
        return std::nullopt;
    }
    QJsonParseError falha;
    const QJsonDocument doc = QJsonDocument::fromJson(arquivo.readAll(), &falha);
    if (!doc.isObject() || !doc.object().value(u"niveis"_qs).isArray()) {
        erro = caminho + u": not a JSON object with \"niveis\": "_qs + falha.errorString();
        return std::nullopt;
    }
    platform::relatorio::ComandoHierarquico comando;
    comando.nome = nomeComando;
    for (const QJsonValue &v : doc.object().value(u"niveis"_qs).toArray()) {
        const QJsonObject o = v.toObject();
        platform::relatorio::NivelComando n;
        n.nome = o.value(u"nome"_qs).toString();
        n.sql = o.value(u"sql"_qs).toString();
        n.chavesPai = textos(o.value(u"chavesPai"_qs));
        n.chavesFilho = textos(o.value(u"chavesFilho"_qs));
        n.agrupamento = textos(o.value(u"agrupamento"_qs));
        comando.niveis << n;
    }
    if (const ErroBanco e = PortarisData::Conferir(comando); !e.ok()) {
        erro = caminho + u": "_qs + e.mensagem;
        return std::nullopt;
    }
    return comando;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Runs a report of Portaris into a PDF file: the card lists rptCartoesF, rptCartoesV, "
        "rptCartoesL and rptCartoesP (or their tools tolRelCartoesF/V/L/P), the tracking "
        "reports rptRastreamentoF, rptRastreamentoE and rptRastreamentoV; and the listing "
        "layouts rptEstatistica, rptVisitantesPorVisitado, rptVisitasCadastradas, "
        "rptTrilhaAuditoriaFuncionarios, rptFuncionariosPerfilAcessoAlterado, rptAcessosNegados, "
        "rptAcessoRefeicoesLocal, rptListaDeFuncionarios and rptFuncionariosDepartamento over "
        "the command of --command.\n"
        "PostgreSQL credentials: PORTARIS_DB_USER/PORTARIS_DB_PASSWORD or PGUSER/PGPASSWORD."_qs);
    parser.addHelpOption();
    const QCommandLineOption motor(u"engine"_qs, u"sqlite or postgresql."_qs, u"engine"_qs);
    const QCommandLineOption provedor(
        u"provider"_qs, u"A stored provider name instead of --engine."_qs, u"provider"_qs);
    const QCommandLineOption local(u"location"_qs,
        u"SQLite: the database file or its folder. PostgreSQL: host, host:port or the "
        "server's socket folder."_qs,
        u"location"_qs);
    const QCommandLineOption banco(
        u"database"_qs, u"PostgreSQL database (default portaris)."_qs, u"name"_qs, u"portaris"_qs);
    const QCommandLineOption relatorio(
        u"report"_qs, u"The report (command, layout or tool)."_qs, u"name"_qs);
    const QCommandLineOption parametro(u"param"_qs,
        u"name=value: rptCartoesP takes inicio, fim (yyyy-MM-dd HH:mm), por (funcionario or "
        "cartao) and chaves (comma-separated; none: every record); the tracking reports take "
        "inicio, fim (yyyy-MM-dd HH:mm:ss), todos=1 (every employee), tipo (0 persons, 1 "
        "departments, 2 companies) and chaves."_qs,
        u"name=value"_qs);
    const QCommandLineOption pdf(u"pdf"_qs, u"The PDF file to write."_qs, u"file"_qs);
    const QCommandLineOption arquivoComando(u"command"_qs,
        u"A listing layout's command: a JSON file of its levels (see the program's source)."_qs,
        u"file"_qs);
    const QCommandLineOption rotuloOpcao(u"label"_qs,
        u"Section.Control=text: a label of a listing layout filled as its window fills it "
        "(the period labels)."_qs,
        u"label"_qs);
    const QCommandLineOption agora(u"now"_qs,
        u"The run's moment (yyyy-MM-dd HH:mm:ss), for repeatable output; default: now."_qs,
        u"moment"_qs);
    const QCommandLineOption idioma(u"language"_qs,
        u"Texts in 1 Portuguese (default), 2 Spanish, 3 English, 4 French."_qs, u"n"_qs, u"1"_qs);
    parser.addOptions({ motor, provedor, local, banco, relatorio, parametro, pdf, arquivoComando,
        rotuloOpcao, agora, idioma });
    parser.process(app);

    QString erroTextos;
    if (!TextosCliente::Instalar(&erroTextos)) {
        erros() << "portaris-relatorio: " << erroTextos << "\n";
        return 3;
    }
    const int lingua = parser.value(idioma).toInt();
    if (lingua < 1 || lingua > 4) {
        erros() << "portaris-relatorio: --language takes 1 to 4\n";
        return 2;
    }
    modInternacional::DefinirDeslocamento(
        modInternacional::DeslocamentoDe(modInternacional::Idioma(lingua)));

    const auto definicao = RelatoriosCartoes::DoNome(parser.value(relatorio));
    const auto alvo = alvoDoNome(parser.value(relatorio));
    auto listagem = rptListagens::DoNome(parser.value(relatorio));
    if ((!definicao && !alvo && !listagem) || !parser.isSet(pdf)) {
        erros() << "portaris-relatorio: give --report rptCartoesF|rptCartoesV|rptCartoesL|"
                   "rptCartoesP|rptRastreamentoF|rptRastreamentoE|rptRastreamentoV|"
                << rptListagens::Nomes().join(u'|') << " and --pdf FILE (see --help)\n";
        return 2;
    }
    if (listagem.has_value() != parser.isSet(arquivoComando)) {
        erros() << "portaris-relatorio: --command FILE goes with a listing layout, and only "
                   "with one\n";
        return 2;
    }
    QHash<QString, QString> params;
    for (const QString &p : parser.values(parametro)) {
        const qsizetype igual = p.indexOf(u'=');
        if (igual <= 0) {
            erros() << "portaris-relatorio: --param takes name=value\n";
            return 2;
        }
        params.insert(p.left(igual).trimmed().toLower(), p.mid(igual + 1));
    }
    QDateTime momentoRun = QDateTime::currentDateTime();
    if (parser.isSet(agora)) {
        const auto m = momento(parser.value(agora));
        if (!m) {
            erros() << "portaris-relatorio: --now takes yyyy-MM-dd HH:mm:ss\n";
            return 2;
        }
        momentoRun = *m;
    }

    ParametrosConexao p;
    if (parser.isSet(provedor))
        p.provedor = parser.value(provedor);
    else if (const auto m = motorDoNome(parser.value(motor)))
        p.provedor = provedorPadrao(*m);
    if (!motorDoProvedor(p.provedor)) {
        erros() << "portaris-relatorio: give --engine sqlite|postgresql or a known --provider\n";
        return 2;
    }
    p.local = parser.value(local);
    p.banco = parser.value(banco);
    if (motorDoProvedor(p.provedor) == Motor::PostgreSQL) {
        p.usuario = ambiente("PORTARIS_DB_USER", "PGUSER");
        p.senha = ambiente("PORTARIS_DB_PASSWORD", "PGPASSWORD");
    } else if (p.local.isEmpty()) {
        erros() << "portaris-relatorio: give --location with the database file\n";
        return 2;
    }

    PedidoRelatorio pedido;
    if (listagem) {
        QString erro;
        const auto comando
            = comandoDoArquivo(listagem->comando, parser.value(arquivoComando), erro);
        if (!comando) {
            erros() << "portaris-relatorio: " << erro << "\n";
            return 2;
        }
        pedido.comando = *comando;
        pedido.layout = std::move(listagem->layout);
        for (const QString &r : parser.values(rotuloOpcao)) {
            const qsizetype ponto = r.indexOf(u'.');
            const qsizetype igual = r.indexOf(u'=');
            if (ponto <= 0 || igual <= ponto + 1
                || !pedido.layout.controle(r.left(ponto), r.mid(ponto + 1, igual - ponto - 1))) {
                erros() << "portaris-relatorio: --label takes Section.Control=text, a label of "
                           "the layout: "
                        << r << "\n";
                return 2;
            }
            pedido.rotulos.append(
                { r.left(ponto), r.mid(ponto + 1, igual - ponto - 1), r.mid(igual + 1) });
        }
        pedido.textoVazio = 4606;
        // A command from a file only reads: its sessions are read-only.
        if (motorDoProvedor(p.provedor) == Motor::PostgreSQL)
            qputenv("PGOPTIONS", "-c default_transaction_read_only=on");
    } else if (alvo) {
        QString erro;
        const auto e = escolhaRastreamento(*alvo, params, erro);
        if (!e) {
            erros() << "portaris-relatorio: " << erro << "\n";
            return 2;
        }
        pedido = RelatoriosRastreamento::Pedido(*e);
    } else if (definicao->lista == RelatoriosCartoes::Lista::Provisorios) {
        QString erro;
        const auto e = escolha(params, erro);
        if (!e) {
            erros() << "portaris-relatorio: " << erro << "\n";
            return 2;
        }
        pedido = RelatoriosCartoes::PedidoProvisorios(*e);
    } else {
        pedido = RelatoriosCartoes::Pedido(definicao->lista, momentoRun);
    }
    PreencherLayout(pedido);

    Conexao conexao;
    if (const ErroBanco e = conexao.abrir(p); !e.ok()) {
        erros() << "portaris-relatorio: " << e.mensagem << "\n";
        return 3;
    }
    if (listagem && conexao.motor() == Motor::SQLite) {
        if (const ErroBanco e = conexao.executar(u"PRAGMA query_only = ON"_qs).erro; !e.ok()) {
            erros() << "portaris-relatorio: " << e.mensagem << "\n";
            return 3;
        }
    }
    platform::relatorio::ExecucaoRelatorio execucao;
    execucao.momento = momentoRun;
    qint64 linhas = 0;
    const ErroBanco e = platform::relatorio::Relatorio::pdf(
        conexao, pedido.layout, pedido.comando, execucao, parser.value(pdf), &linhas);
    if (!e.ok()) {
        erros() << "portaris-relatorio: " << modInternacional::CarregarTexto(3612) << ' '
                << e.mensagem << "\n";
        return 3;
    }
    if (linhas == 0) {
        erros() << modInternacional::CarregarTexto(pedido.tituloVazio) << ": "
                << modInternacional::CarregarTexto(pedido.textoVazio) << "\n";
        return 1;
    }
    QTextStream(stdout) << parser.value(pdf) << ": " << linhas << " rows\n";
    return 0;
}
