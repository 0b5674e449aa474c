// The register's row set over many employees: whole rows against the key and
// three light columns, on a SQLite file. Prints the load time (best of
// several rounds: a shared machine only adds) and how much the first load
// grew the process; one mode per run ("whole" or "light", both by default),
// as memory freed by one load is reused by the next.
#include "Conexao.h"
#include "ConjuntoRegistros.h"
#include "EsquemaAtual.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using platform::database::Conexao;
using platform::database::ParametrosConexao;

namespace {

// Resident memory in bytes.
qint64 Residente()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const auto partes = f.readAll().split(' ');
    return partes.size() > 1 ? partes.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

bool Passo(Conexao &c, const QString &sql)
{
    const auto r = c.executar(sql);
    if (!r.ok())
        std::fprintf(stderr, "%s\n", qPrintable(r.erro.mensagem));
    return r.ok();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int pessoas = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const int rodadas = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    const QString modo = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    QTemporaryDir pasta;
    ParametrosConexao p;
    p.provedor = QStringLiteral("SQLite");
    p.local = pasta.filePath(QStringLiteral("bench.mdb"));
    p.criarArquivo = true;
    Conexao c;
    if (!c.abrir(p).ok() || !EsquemaAtual::criar(c).ok())
        return 1;
    if (!Passo(c,
            QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) WITH RECURSIVE n(i) AS (SELECT "
                           "1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT i, 0 FROM n")
                .arg(pessoas))
        || !Passo(c,
            QStringLiteral(
                "INSERT INTO Funcionarios (COD_PESSOA, Nome, Login, Senha, NivelDeAcesso, "
                "IDExportacao, Documento, Matricula, Observacao) SELECT COD_PESSOA, "
                "'Funcionario ' || COD_PESSOA, 'login' || COD_PESSOA, 'senha cifrada ' || "
                "COD_PESSOA, 1, 'E' || COD_PESSOA, 'D' || COD_PESSOA, 'M' || COD_PESSOA, "
                "'observacao de exemplo' FROM Pessoas")))
        return 1;

    DescricaoCadastro inteira { QStringLiteral("Funcionarios"), QStringLiteral("COD_PESSOA"),
        QStringLiteral("Nome"), {} };
    DescricaoCadastro leve = inteira;
    leve.colunasLeves
        = { QStringLiteral("Nome"), QStringLiteral("IDExportacao"), QStringLiteral("Documento") };
    std::printf("%d employees, best of %d rounds\n", pessoas, rodadas);
    for (const auto &[nome, d] : { std::pair { "whole", inteira }, { "light", leve } }) {
        if (!modo.isEmpty() && modo != QLatin1String(nome))
            continue;
        qint64 melhorMs = -1;
        qint64 melhorBytes = 0;
        for (int r = 0; r < rodadas; ++r) {
            const qint64 antes = Residente();
            QElapsedTimer t;
            t.start();
            ConjuntoRegistros conjunto;
            if (!conjunto.carregar(c, d).ok())
                return 1;
            const qint64 ms = t.elapsed();
            const qint64 bytes = Residente() - antes;
            if (melhorMs < 0 || ms < melhorMs)
                melhorMs = ms;
            if (r == 0)
                melhorBytes = bytes;
        }
        std::printf("%-10s  load %6lld ms  growth %6.1f MB\n", nome,
            static_cast<long long>(melhorMs), static_cast<double>(melhorBytes) / (1024.0 * 1024.0));
    }
    return 0;
}
