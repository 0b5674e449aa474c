/*
 * Appends one text line per passage to the export file named in the database. ExportaBilhete takes
 * the person at the terminal's current reader, finds an identifier, settles the record type and
 * the moment, asks arquivoExportacao for the path and writes what LinhaCronvel builds. A failed
 * query comes back as the ErroBanco; a bad path or a failed write goes to the console through
 * naoExportado, and the caller gets an empty error. The same empty error is returned when there is
 * simply nothing to export.
 */
#include "CExportaBilhete.h"

#include "AnsiCodePage.h"
#include "CZarvo.h"
#include "EventosZarvo.h"
#include "FormatoDataVB.h"
#include "IPessoaOnline.h"
#include "cCriptaDecripta.h"
#include "modInternacional.h"
#include <DadosFuncao.h>

#include <Conexao.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kCaminhoNaoAbsoluto = 2960;
constexpr qint32 kPastaInexistente = 2961;
constexpr qint32 kArquivoNaoGravado = 2962;

constexpr qint32 kEntrada = 10;
constexpr qint32 kSaida = 11;
constexpr qsizetype kLarguraIdentificador = 16;
const QString kIdentificadorVazio(kLarguraIdentificador, QLatin1Char('0'));

} // namespace

CExportaBilhete::CExportaBilhete(platform::database::Conexao &conexao, IConsoleZarvos &console)
    : m_conexao(conexao)
    , m_console(console)
{ }

// Types from 100 up fold onto the same codes as those without the 100: 7 and 107 both give "007",
// 10 and 110 both give "010". A type outside these ranges gives an empty string.
QString CExportaBilhete::CodigoRegistro(qint32 tipoRegistro)
{
    if (tipoRegistro == kEntrada || tipoRegistro == 100 + kEntrada)
        return QStringLiteral("010");
    if (tipoRegistro == kSaida || tipoRegistro == 100 + kSaida)
        return QStringLiteral("011");
    if (tipoRegistro >= 0 && tipoRegistro <= 9)
        return QStringLiteral("00%1").arg(tipoRegistro);
    if (tipoRegistro >= 100 && tipoRegistro <= 109)
        return QStringLiteral("00%1").arg(tipoRegistro - 100);
    return {};
}

// Builds the fields at fixed widths with one blank between them. Type 10, identifier "1234" and
// terminal 7 give "010", the date, the time, "0000000000001234" and "007".
QString CExportaBilhete::LinhaCronvel(qint32 tipoRegistro, const QDateTime &dataHora,
    const QString &identificador, qint32 numeroZarvo)
{
    // rightJustified pads but does not cut, so a longer identifier is cut first, keeping its last
    // 16 characters.
    const QString id = identificador.size() > kLarguraIdentificador
        ? identificador.right(kLarguraIdentificador)
        : identificador.rightJustified(kLarguraIdentificador, QLatin1Char('0'));
    // The padding sets only a least width; right(3) holds the column, so terminal 1234 is written
    // as "234".
    const QString numero = QStringLiteral("%1").arg(numeroZarvo, 3, 10, QLatin1Char('0')).right(3);
    return CodigoRegistro(tipoRegistro) + QLatin1Char(' ')
        + FormatarDataHoraVB(dataHora, QStringLiteral("dd/mm/yy")) + QLatin1Char(' ')
        + FormatarDataHoraVB(dataHora, QStringLiteral("Hh:Nn")) + QLatin1Char(' ') + id
        + QLatin1Char(' ') + numero;
}

ErroBanco CExportaBilhete::ExportaBilhete(bool isCripto)
{
    if (!objZarvo || objZarvo->Leitor >= objZarvo->Pessoa.size())
        return {};
    const auto pessoa
        = std::dynamic_pointer_cast<IPessoaOnline>(objZarvo->Pessoa[objZarvo->Leitor]);
    // The cast gives null both for an empty place and for an object without the IPessoaOnline
    // interface.
    if (!pessoa)
        return {};

    // The employee's own identifier, else the registration number; a
    // visitor's identifier. A Null stands for all zeros, but an empty
    // identifier means the person is not to be exported.
    QString identificador;
    auto funcionario = m_conexao.consultar(
        QStringLiteral("SELECT IDExportacao, Matricula FROM Funcionarios WHERE COD_PESSOA = ?"),
        { pessoa->CodPessoa() });
    if (!funcionario.ok())
        return funcionario.erro();
    // An employee row settles the matter: Visitantes is asked only when there is none.
    // IDExportacao gives way to Matricula when it is Null, not when it is empty, so an empty one
    // stops the export below.
    if (!funcionario.vazio()) {
        if (!funcionario.nulo(QStringLiteral("IDExportacao")))
            identificador = funcionario.texto(QStringLiteral("IDExportacao"));
        else if (!funcionario.nulo(QStringLiteral("Matricula")))
            identificador = funcionario.texto(QStringLiteral("Matricula"));
        else
            identificador = kIdentificadorVazio;
    } else {
        auto visitante = m_conexao.consultar(
            QStringLiteral("SELECT IDExportacao FROM Visitantes WHERE COD_PESSOA = ?"),
            { pessoa->CodPessoa() });
        if (!visitante.ok())
            return visitante.erro();
        if (visitante.vazio())
            return {};
        identificador = visitante.nulo(QStringLiteral("IDExportacao"))
            ? kIdentificadorVazio
            : visitante.texto(QStringLiteral("IDExportacao"));
    }
    if (identificador.isEmpty())
        return {};

    // Unlike the stored record, the exported one is an exit whenever the
    // person goes to the location of reader 1.
    qint32 tipo = pessoa->FuncaoAtiva();
    // An active function is kept as the record type; the direction is worked out only without one.
    if (tipo == kSemFuncao)
        tipo = pessoa->Destino() == objZarvo->Leitor1Local ? kSaida : kEntrada;

    // A passage without its moment cannot be exported.
    const QDateTime momento = pessoa->DataHoraBilhete();
    if (!momento.isValid())
        return {};

    ErroBanco erro;
    // No path has two meanings: erro is filled when a query failed and stays empty when no
    // automatic export is set up. Returning erro serves both.
    const std::optional<QString> caminho = arquivoExportacao(erro);
    if (!caminho)
        return erro;

    // A relative path would depend on the folder the process happens to run in, so it is refused.
    if (!QDir::isAbsolutePath(*caminho)) {
        naoExportado(modInternacional::CarregarTextoParametros(
            kCaminhoNaoAbsoluto, { QStringLiteral("|1"), *caminho }));
        return {};
    }
    // Opening for append creates a missing file but not a missing folder, so the folder is checked
    // first and gets a message of its own.
    const QFileInfo info(*caminho);
    if (!info.absoluteDir().exists()) {
        naoExportado(modInternacional::CarregarTextoParametros(
            kPastaInexistente, { QStringLiteral("|1"), *caminho }));
        return {};
    }

    // The order matters: the text becomes ANSI bytes, those bytes are ciphered if asked, and CR LF
    // is added last so that it stays outside the cipher.
    QByteArray linha = platform::AnsiCodePage::fromUnicode(
        LinhaCronvel(tipo, momento, identificador, objZarvo->Numero));
    if (isCripto)
        linha = cCriptaDecripta().CriptaXor2B(linha);
    linha.append("\r\n");

    // One write of the whole line, so that a reader never sees half of it.
    QFile arquivo(*caminho);
    // QFile buffers what it writes, so a full disk may show only at the flush; that is why its
    // result counts as well.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append)
        || arquivo.write(linha) != linha.size() || !arquivo.flush()) {
        naoExportado(modInternacional::CarregarTextoParametros(kArquivoNaoGravado,
            { QStringLiteral("|1"), *caminho, QStringLiteral("|2"), arquivo.errorString() }));
        return {};
    }
    arquivo.close();
    return {};
}

std::optional<QString> CExportaBilhete::arquivoExportacao(ErroBanco &erro)
{
    // With several automatic layouts, the one with the lowest COD_ARQUIVO gives the path.
    auto layout = m_conexao.consultar(
        QStringLiteral("SELECT Caminho FROM Arquivos WHERE Automatico = ? ORDER BY COD_ARQUIVO"),
        { 1 });
    if (!layout.ok()) {
        erro = layout.erro();
        return std::nullopt;
    }
    if (layout.vazio())
        return std::nullopt;
    // The terminal list only says whether the layout exports at all: once it
    // names any terminal, every terminal's passages are exported.
    auto zarvos = m_conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM ArquivosZarvos, Arquivos "
                       "WHERE ArquivosZarvos.COD_ARQUIVO = Arquivos.COD_ARQUIVO "
                       "AND Arquivos.Automatico = ?"),
        { 1 });
    if (!zarvos.ok()) {
        erro = zarvos.erro();
        return std::nullopt;
    }
    if (zarvos.vazio() || zarvos.inteiro(QStringLiteral("n")) == 0)
        return std::nullopt;
    return layout.texto(QStringLiteral("Caminho"));
}

// Tells the operator on the status line and leaves the same text in the debug trace, since the
// caller's return value does not carry this failure.
void CExportaBilhete::naoExportado(const QString &texto)
{
    m_console.GravarDebug(texto);
    m_console.SetaStatus(texto, true);
}
