// portaris-relatorio: runs a report of the administration program into a PDF
// file (or, for the reports whose dialogs export their rows, a CSV file or a
// workbook), with the program's own layouts, queries, texts and checks: the
// request is the one the report's dialog builds from the same choices.
//
//   portaris-relatorio --engine sqlite --location Portaris.db --report rptCartoesF --pdf f.pdf
//   portaris-relatorio --engine postgresql --location dbhost --report tolRelLocal
//       --param locais=1,2 --param inicio="2024-01-01 00:00" --param fim="2024-01-31 23:59"
//       --pdf acessos.pdf
//   portaris-relatorio --engine sqlite --location Portaris.db --report tolRelListaDeFuncionarios
//       --param empresas=1 --param tipos=controlado,bloqueado --csv lista.csv
//   portaris-relatorio --engine sqlite --location Portaris.db --report rptVisitasCadastradas
//       --command visitas.json --label "Section2.lblPeriodoInicio=01/03/2024 00:00" --pdf v.pdf
//
// --help lists every report with the names it answers to and its options.
//
// With --command, a listing layout (visits, audit trail, meals, employee
// lists) runs over a command given in a file: a JSON object {"niveis":
// [...]}, one object per level, outermost first, with "nome" (the level the
// layout binds), "sql", and for a lower level "chavesPai" and "chavesFilho"
// (the fields that relate it to the level above) or "agrupamento" (a level
// without a query: the distinct values of these fields in the level below).
// The statements run on a read-only session.
//
// Without --engine, --provider and --location it opens the database this
// station's programs open: the connection stored in the settings store of
// PORTARIS_HOME (portaris-db connection, the connection window), its
// password included. Else the PostgreSQL credentials come from
// PORTARIS_DB_USER/PORTARIS_DB_PASSWORD or PGUSER/PGPASSWORD; never from the
// command line.
// The database is opened for reading alone: a SQLite file is never made
// or written (an empty file stays empty), PostgreSQL sessions are read-only.
// On success the file's name and the rows written: the detail rows a PDF
// lists (the records under their groups), the data rows of an export.
// Exit: 0 the file is written; 1 nothing found (the report's message on
// stderr, no file); 2 a usage error or a choice the dialog refuses; 3 a
// database or file error.

#include "CatalogoRelatorios.h"

#include <Conexao.h>
#include <LimiteArquivos.h>
#include <Motor.h>
#include <ProgramFolder.h>
#include <Relatorio.h>
#include <TextosCliente.h>
#include <modDataBaseConexao.h>
#include <modInternacional.h>
#include <modRegistry.h>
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

// The connection this station's programs open (the settings store of
// PORTARIS_HOME, as portaris-db connection or the connection window stored
// it), in the named PostgreSQL database; none (said why) when none is stored.
std::optional<ParametrosConexao> conexaoDaEstacao(const QString &banco)
{
    const QString provedor = modRegistry::Ler(modRegistry::Configuracoes::Provedor).trimmed();
    const modDataBase::DadosConexao dados = modDataBase::DadosGravados();
    if (dados.servidor.trimmed().isEmpty() || !motorDoProvedor(provedor)) {
        erros() << "portaris-relatorio: no database connection is stored for this station ("
                << platform::ProgramFolder::path()
                << "): give --engine and --location, or store one (portaris-db connection)\n";
        return std::nullopt;
    }
    return modDataBase::ParametrosDaConexao(
        dados.servidor, dados.usuario, dados.senha, provedor, banco);
}

} // namespace

int main(int argc, char **argv)
{
    platform::EscritaAlemDoLimiteFalha();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QString erroTextos;
    if (!TextosCliente::Instalar(&erroTextos)) {
        erros() << "portaris-relatorio: " << erroTextos << "\n";
        return 3;
    }
    // The options' texts name the reports in Portuguese, as the program's
    // string table does; --language sets the run's texts.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Runs a report of Portaris into a PDF file, or a report whose dialog exports its rows "
        "into a CSV file or a workbook, from the choices its dialog takes, checked as the "
        "dialog checks them.\n"
        "Without --engine, --provider and --location: the station's stored connection "
        "(portaris-db connection). Else PostgreSQL credentials: "
        "PORTARIS_DB_USER/PORTARIS_DB_PASSWORD or PGUSER/PGPASSWORD.\n"
        "Exit: 0 written; 1 nothing found; 2 a usage error or a refused choice; 3 a database or "
        "file error.\n\n"_qs
        + CatalogoRelatorios::Ajuda() + u"\nListing layouts over a command file (--command): "_qs
        + rptListagens::Nomes().join(u", "_qs));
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
    const QCommandLineOption relatorio(u"report"_qs,
        u"The report: its tool, dialog, layout or command (see above)."_qs, u"name"_qs);
    const QCommandLineOption parametro(u"param"_qs,
        u"name=value: one of the dialog's choices, as listed above for each report."_qs,
        u"name=value"_qs);
    const QCommandLineOption pdf(u"pdf"_qs, u"The PDF file to write."_qs, u"file"_qs);
    const QCommandLineOption csv(u"csv"_qs,
        u"The CSV file to write, as the dialog's export writes it (the name takes .csv as the "
        "dialog gives it), for the meals by location and the employee list."_qs,
        u"file"_qs);
    const QCommandLineOption xlsx(u"xlsx"_qs,
        u"The workbook to write, as the dialog's export writes it, for the meals by location "
        "and the employee list."_qs,
        u"file"_qs);
    const QCommandLineOption arquivoComando(u"command"_qs,
        u"A listing layout's command: a JSON file of its levels (see the program's source)."_qs,
        u"file"_qs);
    const QCommandLineOption rotuloOpcao(u"label"_qs,
        u"Section.Control=text: a label of a listing layout filled as its window fills it "
        "(the period labels), with --command."_qs,
        u"label"_qs);
    const QCommandLineOption agora(u"now"_qs,
        u"The run's moment (yyyy-MM-dd HH:mm:ss), for repeatable output; default: now."_qs,
        u"moment"_qs);
    const QCommandLineOption idioma(u"language"_qs,
        u"Texts in 1 Portuguese (default), 2 Spanish, 3 English, 4 French."_qs, u"n"_qs, u"1"_qs);
    parser.addOptions({ motor, provedor, local, banco, relatorio, parametro, pdf, csv, xlsx,
        arquivoComando, rotuloOpcao, agora, idioma });
    parser.process(app);

    const int lingua = parser.value(idioma).toInt();
    if (lingua < 1 || lingua > 4) {
        erros() << "portaris-relatorio: --language takes 1 to 4\n";
        return 2;
    }
    modInternacional::DefinirDeslocamento(
        modInternacional::DeslocamentoDe(modInternacional::Idioma(lingua)));

    const int saidas = int(parser.isSet(pdf)) + int(parser.isSet(csv)) + int(parser.isSet(xlsx));
    std::optional<rptListagens::Listagem> listagem;
    if (parser.isSet(arquivoComando))
        listagem = rptListagens::DoNome(parser.value(relatorio));
    const CatalogoRelatorios::Definicao *definicao
        = listagem ? nullptr : CatalogoRelatorios::DoNome(parser.value(relatorio));
    if ((!definicao && !listagem) || saidas != 1) {
        erros() << "portaris-relatorio: give --report with a report's name and one of --pdf, "
                   "--csv or --xlsx FILE (see --help)\n";
        return 2;
    }
    if (parser.isSet(arquivoComando) && (!listagem || !parser.isSet(pdf))) {
        erros() << "portaris-relatorio: --command FILE goes with a listing layout and --pdf: "
                << rptListagens::Nomes().join(u'|') << "\n";
        return 2;
    }
    if (!listagem && parser.isSet(rotuloOpcao)) {
        erros() << "portaris-relatorio: --label goes with --command\n";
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
    if (listagem && !params.isEmpty()) {
        erros() << "portaris-relatorio: a listing over --command takes no --param\n";
        return 2;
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
    if (!parser.isSet(motor) && !parser.isSet(provedor) && !parser.isSet(local)) {
        const auto gravada = conexaoDaEstacao(parser.value(banco));
        if (!gravada)
            return 2;
        p = *gravada;
    } else {
        if (parser.isSet(provedor))
            p.provedor = parser.value(provedor);
        else if (const auto m = motorDoNome(parser.value(motor)))
            p.provedor = provedorPadrao(*m);
        if (!motorDoProvedor(p.provedor)) {
            erros() << "portaris-relatorio: give --engine sqlite|postgresql or a known "
                       "--provider\n";
            return 2;
        }
        p.local = parser.value(local);
        p.banco = parser.value(banco);
        // The station's own limits, as the program's connection has them.
        p.esperaBloqueioMs
            = modRegistry::LerMilissegundos(modRegistry::Configuracoes::EsperaBloqueioBD);
        p.limiteComandoMs
            = modRegistry::LerMilissegundos(modRegistry::Configuracoes::LimiteComandoBD);
        if (motorDoProvedor(p.provedor) == Motor::PostgreSQL) {
            p.usuario = ambiente("PORTARIS_DB_USER", "PGUSER");
            p.senha = ambiente("PORTARIS_DB_PASSWORD", "PGPASSWORD");
        } else if (p.local.isEmpty()) {
            erros() << "portaris-relatorio: give --location with the database file\n";
            return 2;
        }
    }

    CatalogoRelatorios::Execucao execucao;
    if (listagem) {
        QString erro;
        const auto comando
            = comandoDoArquivo(listagem->comando, parser.value(arquivoComando), erro);
        if (!comando) {
            erros() << "portaris-relatorio: " << erro << "\n";
            return 2;
        }
        PedidoRelatorio &pedido = execucao.pedido;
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
    }

    // A report only reads, a command from a file included.
    p.somenteLeitura = true;
    if (motorDoProvedor(p.provedor) == Motor::PostgreSQL)
        qputenv("PGOPTIONS", "-c default_transaction_read_only=on");
    Conexao conexao;
    if (const ErroBanco e = conexao.abrir(p); !e.ok()) {
        erros() << "portaris-relatorio: " << e.mensagem << "\n";
        return 3;
    }
    // Nor a temporary table of its own.
    if (listagem && conexao.motor() == Motor::SQLite) {
        if (const ErroBanco e = conexao.executar(u"PRAGMA query_only = ON"_qs).erro; !e.ok()) {
            erros() << "portaris-relatorio: " << e.mensagem << "\n";
            return 3;
        }
    }

    if (definicao) {
        CatalogoRelatorios::Parametros parametros(params);
        CatalogoRelatorios::Contexto contexto { conexao, momentoRun };
        QString recusa;
        auto montada = definicao->montar(parametros, contexto, recusa);
        if (!montada) {
            erros() << "portaris-relatorio: " << (recusa.isEmpty() ? parametros.erro() : recusa)
                    << "\n";
            return 2;
        }
        if (const QString e = parametros.erro(); !e.isEmpty()) {
            erros() << "portaris-relatorio: " << e << "\n";
            return 2;
        }
        execucao = std::move(*montada);
        // A layout's name asks for the choices that show it.
        const QString nome = parser.value(relatorio).trimmed();
        if (definicao->layouts.contains(nome, Qt::CaseInsensitive)
            && execucao.pedido.layout.nome.compare(nome, Qt::CaseInsensitive) != 0) {
            erros() << "portaris-relatorio: these choices show the layout "
                    << execucao.pedido.layout.nome << ", not " << nome << "\n";
            return 2;
        }
        if (!parser.isSet(pdf) && !execucao.exportacao) {
            erros() << "portaris-relatorio: this report's dialog exports no rows; give --pdf\n";
            return 2;
        }
    }
    PreencherLayout(execucao.pedido);
    const PedidoRelatorio &pedido = execucao.pedido;
    const auto vazio = [&] {
        erros() << (pedido.tituloVazioFixo.isEmpty()
                ? modInternacional::CarregarTexto(pedido.tituloVazio)
                : pedido.tituloVazioFixo)
                << ": "
                << (pedido.textoVazioFixo.isEmpty()
                           ? modInternacional::CarregarTexto(pedido.textoVazio)
                           : pedido.textoVazioFixo)
                << "\n";
        return 1;
    };

    if (!parser.isSet(pdf)) {
        const bool planilha = parser.isSet(xlsx);
        const ExportacaoRelatorio::Resultado r = planilha
            ? ExportacaoRelatorio::ExportarXLS(conexao, *execucao.exportacao, parser.value(xlsx))
            : ExportacaoRelatorio::ExportarCSV(conexao, *execucao.exportacao, parser.value(csv));
        if (!r.ok && r.semLinhas)
            return vazio();
        if (!r.ok) {
            erros() << "portaris-relatorio: " << modInternacional::CarregarTexto(13588) << ' '
                    << r.erro << "\n";
            return 3;
        }
        if (r.linhasComPerda > 0)
            erros() << r.arquivo << ": " << ExportacaoRelatorio::MensagemPerda(r) << "\n";
        QTextStream(stdout) << r.arquivo << ": " << r.linhas << " rows\n";
        return 0;
    }

    qint64 linhas = 0, detalhes = 0;
    const ErroBanco e = CatalogoRelatorios::Pdf(
        conexao, execucao, momentoRun, parser.value(pdf), linhas, detalhes);
    if (!e.ok()) {
        erros() << "portaris-relatorio: " << modInternacional::CarregarTexto(3612) << ' '
                << e.mensagem << "\n";
        return 3;
    }
    if (linhas == 0 && !pedido.mostrarVazio)
        return vazio();
    QTextStream(stdout) << parser.value(pdf) << ": " << detalhes << " rows\n";
    return 0;
}
