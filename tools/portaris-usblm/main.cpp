// PortarisUSBLM: enrols one card's holder on the LM reader and leaves the
// templates for the enrolment window and the terminals.
//
//   PortarisUSBLM 1 <language> <card> [terminal ...]
//
// with the database path, login and password on the standard input, one
// line each (never on the command line, which every local user can read).
// The first word "1" asks for an enrolment, the only thing the tool does;
// the language is the stored "Idioma" setting (the tool shows nothing, its
// lines on the standard error are for the installer). The data provider
// and the connection's limits come from this station's settings, as for the
// programs; PORTARIS_DB_NAME names a PostgreSQL database other than the
// programs' own.
//
// Exit codes: 0 the rows are written, 1 no templates were taken, 2 a bad
// command line or input, 3 the database refused (nothing is written then).

#include "CapturaLM.h"
#include "GravacaoLM.h"

#include <Conexao.h>

#include <shared/modDataBaseConexao.h>
#include <shared/modRegistry.h>

#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// How long the reader waits for a finger: 300 looks, 100 ms apart.
constexpr int kEsperasPorDedo = 300;
constexpr int kIntervaloEsperaMs = 100;
constexpr int kMaiorCartao = 20;

enum Saida { Gravado = 0, SemTemplates = 1, ComandoInvalido = 2, FalhaBanco = 3 };

void dizer(const QString &texto)
{
    std::cerr << "PortarisUSBLM: " << texto.toStdString() << std::endl;
}

bool soDigitos(const QString &texto)
{
    for (QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !texto.isEmpty();
}

// A line of the standard input without its line end; nullopt at its end.
std::optional<QString> linhaDaEntrada()
{
    std::string linha;
    if (!std::getline(std::cin, linha))
        return std::nullopt;
    if (!linha.empty() && linha.back() == '\r')
        linha.pop_back();
    return QString::fromStdString(linha);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3 || args.at(0) != QLatin1String("1")) {
        dizer(QStringLiteral("usage: PortarisUSBLM 1 <language> <card> [terminal ...], "
                             "the database path, login and password on standard input"));
        return ComandoInvalido;
    }
    const QString cartao = args.at(2);
    if (!soDigitos(cartao) || cartao.size() > kMaiorCartao) {
        dizer(QStringLiteral("the card must be digits only, at most %1").arg(kMaiorCartao));
        return ComandoInvalido;
    }
    QList<qint32> terminais;
    for (const QString &palavra : args.mid(3)) {
        bool ok = false;
        const int numero = palavra.toInt(&ok);
        if (!ok || numero < 1 || numero > 255) {
            dizer(QStringLiteral("not a terminal number: %1").arg(palavra));
            return ComandoInvalido;
        }
        terminais << numero;
    }
    const auto caminho = linhaDaEntrada();
    const auto usuario = linhaDaEntrada();
    const auto senha = linhaDaEntrada();
    if (!caminho || !usuario || !senha || caminho->trimmed().isEmpty()) {
        dizer(QStringLiteral("the database path, login and password must come on standard input"));
        return ComandoInvalido;
    }

    leitor_virtual::FonteDedos dedos;
    int esperas = 0;
    CapturaLM captura(dedos, [&esperas] {
        if (++esperas > kEsperasPorDedo)
            return false;
        QThread::msleep(kIntervaloEsperaMs);
        return true;
    });
    QString motivo;
    const auto templates = captura.Capturar(&motivo);
    if (!templates) {
        dizer(motivo);
        return SemTemplates;
    }

    const QString banco = qEnvironmentVariableIsSet("PORTARIS_DB_NAME")
        ? qEnvironmentVariable("PORTARIS_DB_NAME")
        : platform::database::ParametrosConexao().banco;
    platform::database::Conexao conexao;
    if (const auto erro = conexao.abrir(modDataBase::ParametrosDaConexao(*caminho, *usuario, *senha,
            modRegistry::Ler(modRegistry::Configuracoes::Provedor), banco));
        !erro.ok()) {
        dizer(QStringLiteral("cannot open the database: ") + erro.mensagem);
        return FalhaBanco;
    }
    GravacaoLM gravacao(conexao);
    const auto r = gravacao.Gravar(cartao, templates->primeiro, templates->segundo, terminais);
    if (!r.erro.ok()) {
        dizer(QStringLiteral("nothing was stored: ") + r.erro.mensagem);
        return FalhaBanco;
    }
    dizer(QStringLiteral("card %1 stored%2, %3 send rows")
              .arg(cartao, r.codigo ? QString() : QStringLiteral(" for the terminals only"))
              .arg(r.linhasEnfileiradas));
    return Gravado;
}
