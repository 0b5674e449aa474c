// bench_itens_atualizador: a whole update run on a site that is already
// current (every program and library at its carried version, the database
// at 6.3.7), against a run of the database item alone, in the same run on
// the same files. Goal: the whole run at most twice the database item's,
// and within 5 s. Prints every round, the best of each and their ratio.
#include "CAtualizaBD.h"
#include "CAtualizaPortaris.h"
#include "CriacaoBanco.h"
#include "EsquemaInicial.h"
#include "FabricaItens.h"
#include "modRegistry.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

using namespace platform::database;

namespace {

[[noreturn]] void parar(const QString &motivo)
{
    QTextStream(stderr) << "bench_itens_atualizador: " << motivo << "\n";
    std::exit(1);
}

// A file that carries only a version stamp, as an older installation's.
void gravarCarimbado(const QString &caminho, quint32 ms, quint32 ls)
{
    QByteArray b = QByteArrayLiteral("PORTARIS-VERSIONINFO-1");
    b.append(2, '\0');
    const quint32 palavras[13] = { 0xFEEF04BDu, 0x10000u, ms, ls, ms, ls, 0x3F, 0, 0, 1, 0, 0, 0 };
    for (quint32 p : palavras) {
        char le[4];
        qToLittleEndian(p, le);
        b.append(le, 4);
    }
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size())
        parar(QStringLiteral("cannot write ") + caminho);
}

// The database item alone; the other items are left out.
class SoBanco : public IFabricaItens
{
public:
    std::unique_ptr<IAtualiza> Criar(const QString &classe) override
    {
        return classe == QLatin1String("CAtualizaBD") ? std::make_unique<CAtualizaBD>() : nullptr;
    }
};

int rodar(std::shared_ptr<IFabricaItens> fabrica, qint64 &nanos)
{
    CAtualizaPortaris atualizacao(std::move(fabrica));
    atualizacao.SetTipoExecutavel(teAmbos);
    atualizacao.SetTipoBancoDados(tbAccess);
    QElapsedTimer relogio;
    relogio.start();
    const int codigo = atualizacao.Atualizar();
    nanos = relogio.nsecsElapsed();
    return codigo;
}

// An installation in the sandbox: older programs and serial and TCP
// libraries, a 1.9.0 database named by a plain "DB Path", brought up to date
// by one run, so that the measured runs find it current.
void prepararSitio(const QString &home)
{
    for (const char *programa : { "Portaris/Portaris", "PortarisMon/PortarisMon" })
        gravarCarimbado(
            home + QLatin1Char('/') + QString::fromLatin1(programa), (6u << 16) | 3u, 0);
    gravarCarimbado(home + QStringLiteral("/libZarvo2K.so"), 1u << 16, 3u << 16);
    gravarCarimbado(home + QStringLiteral("/libZarvoTcp.so"), 1u << 16, (3u << 16) | 5u);
    const QString banco = home + QStringLiteral("/Portaris.db");
    {
        Conexao c;
        ParametrosConexao p;
        p.provedor = provedorPadrao(Motor::SQLite);
        p.local = banco;
        p.criarArquivo = true;
        if (ErroBanco e = c.abrir(p); !e.ok())
            parar(e.mensagem);
        if (ErroBanco e = criarEsquema(c, EsquemaInicial::esquema1_9_0(Motor::SQLite)); !e.ok())
            parar(e.mensagem);
    }
    if (!modRegistry::GravarRegistro(modRegistry::HKEY_LOCAL_MACHINE,
            QString::fromLatin1(modRegistry::kChavePortaris), QStringLiteral("DB Path"), banco))
        parar(QStringLiteral("cannot store \"DB Path\""));
    qint64 nanos = 0;
    if (const int codigo = rodar(std::make_shared<FabricaItens>(), nanos);
        codigo != CodigoAtualizacao::Atualizado)
        parar(QStringLiteral("the preparing run ended in %1").arg(codigo));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication aplicacao(argc, argv);
    QCommandLineParser opcoes;
    opcoes.addHelpOption();
    opcoes.addOption({ QStringLiteral("rounds"), QStringLiteral("Rounds (default 5)."),
        QStringLiteral("n"), QStringLiteral("5") });
    opcoes.process(aplicacao);
    const int rodadas = std::max(1, opcoes.value(QStringLiteral("rounds")).toInt());

    QTemporaryDir sandbox;
    if (!sandbox.isValid())
        parar(QStringLiteral("no temporary folder"));
    const QString home = sandbox.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    for (const auto &[nome, valor] : { std::pair { "PORTARIS_HOME", home },
             std::pair { "PORTARIS_SYSTEM_DIR", home }, std::pair { "PORTARIS_PROGRAMS_DIR", home },
             std::pair { "XDG_CONFIG_HOME", sandbox.filePath(QStringLiteral("config")) } })
        qputenv(nome, QFile::encodeName(valor));
    prepararSitio(home);

    QTextStream saida(stdout);
    qint64 melhorBanco = std::numeric_limits<qint64>::max();
    qint64 melhorTudo = melhorBanco;
    for (int r = 1; r <= rodadas; ++r) {
        qint64 banco = 0, tudo = 0;
        if (const int codigo = rodar(std::make_shared<SoBanco>(), banco);
            codigo != CodigoAtualizacao::TudoAtual)
            parar(QStringLiteral("the database item alone ended in %1").arg(codigo));
        if (const int codigo = rodar(std::make_shared<FabricaItens>(), tudo);
            codigo != CodigoAtualizacao::TudoAtual)
            parar(QStringLiteral("the whole run ended in %1").arg(codigo));
        saida << "round " << r << ": database item " << banco / 1e6 << " ms, whole run "
              << tudo / 1e6 << " ms\n";
        melhorBanco = std::min(melhorBanco, banco);
        melhorTudo = std::min(melhorTudo, tudo);
    }
    const double razao = double(melhorTudo) / double(melhorBanco);
    saida << "best: database item " << melhorBanco / 1e6 << " ms, whole run " << melhorTudo / 1e6
          << " ms, razao " << QString::number(razao, 'f', 2) << " (goal <= 2), whole run "
          << (melhorTudo <= 5'000'000'000LL ? "within" : "over") << " 5 s\n";
    return 0;
}
