/*
 * Runs the collection of a diskette from the first prompt to the final report. CZarvoDisk reads
 * the records and keeps a copy of the file, then CZarvoPortaris stores them through the connection
 * in Coleta. The reading result is settled first, then an empty diskette, then the storing, and a
 * problem at one stage ends the command before the next. Messages shown after a successful reading
 * also name the copy, if there is one.
 */
#include "modDisk.h"

#include "CZarvoDisk.h"
#include "CZarvoPortaris.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>
#include <shared/modRegistry.h>

namespace modDisk {

namespace {

// Buttons and icon are bits of one value: the opening prompt sends 0x01 | 0x40, that is 0x41.
// kCancelar is an answer, not a bit, and is compared whole.
constexpr qint32 kOkCancelar = 0x01;
constexpr qint32 kIconeErro = 0x10;
constexpr qint32 kIconeInformacao = 0x40;
constexpr qint32 kCancelar = 2;
constexpr qint32 kTextoCopia = 13794;

qint32 mostrar(const QString &texto, qint32 botoes)
{
    PedidoMensagem pedido;
    pedido.texto = texto;
    pedido.botoes = botoes;
    pedido.titulo = modGlobal::TituloAplicacao();
    return modGlobal::CaixaMensagem().Mostrar(pedido);
}

// Shows an error number as hexadecimal with its description. The cast to unsigned keeps negative
// numbers readable: -1 becomes FFFFFFFF rather than a minus sign and a digit.
void erroDesconhecido(qint32 numero, const QString &descricao)
{
    mostrar(modInternacional::CarregarTextoParametros(3092,
                { QStringLiteral("|1"), QString::number(quint32(numero), 16).toUpper(),
                    QStringLiteral("|2"), descricao }),
        kIconeErro);
}

// The copy of the diskette's file, named after the message of a collection
// that read it.
QString comCopia(const QString &texto, const CZarvoDisk &disco)
{
    if (disco.Copia().isEmpty())
        return texto;
    return texto + QStringLiteral("\r\n\r\n")
        + modInternacional::CarregarTextoParametros(
            kTextoCopia, { QStringLiteral("|1"), disco.Copia() });
}

} // namespace

VolumeDisquete VolumeDaEstacao()
{
    return VolumeDisquete(modRegistry::Ler(modRegistry::Configuracoes::PastaDisquete));
}

void ColetarDisquete(Coleta &coleta)
{
    if (mostrar(modInternacional::CarregarTexto(3086), kOkCancelar | kIconeInformacao) == kCancelar)
        return;
    coleta.ampulheta(true);
    CZarvoPortaris portaris(coleta.conexao);
    CZarvoDisk disco(coleta.volume, coleta.pastaCopias);
    // The reader has no connection of its own, so what it needs to know about registered terminals
    // is handed to it before the collection starts.
    disco.TotalZarvos = portaris.ExisteZarvoCadastrado();
    const qint32 resultado = disco.ColetarBilhetesDisquete(coleta.agora);
    // The hourglass ends before the result is examined, so that the boxes below open with the
    // normal cursor.
    coleta.ampulheta(false);

    switch (resultado) {
    case CZarvoDisk::Lido:
        break;
    // The one reading failure without a fixed text: its number and description are fetched from
    // the reader.
    case CZarvoDisk::FalhaInesperada: {
        qint32 numero = 0;
        QString descricao;
        disco.RetornarUltimoErro(numero, descricao);
        erroDesconhecido(numero, descricao);
        return;
    }
    case CZarvoDisk::DisqueteInvalido:
        mostrar(modInternacional::CarregarTexto(3085), kIconeErro);
        return;
    case CZarvoDisk::Protegido:
        mostrar(modInternacional::CarregarTexto(3087), kIconeErro);
        return;
    case CZarvoDisk::SemDisquete:
        mostrar(modInternacional::CarregarTexto(3088), kIconeErro);
        return;
    case CZarvoDisk::SemArquivo:
        mostrar(modInternacional::CarregarTexto(3089), kIconeErro);
        return;
    case CZarvoDisk::SemZarvos:
        mostrar(modInternacional::CarregarTexto(3090), kIconeErro);
        return;
    default:
        return;
    }

    // A diskette read correctly but without records is information, not an error, and nothing is
    // sent to the database.
    if (disco.Bilhetes().empty()) {
        mostrar(comCopia(modInternacional::CarregarTexto(3093), disco), kIconeInformacao);
        return;
    }
    portaris.setBilhetes(disco.Bilhetes());
    portaris.SQLServer = true;
    // If storing fails, the description is extended with the copy's name, so the operator knows
    // where the records already read can be found.
    if (!portaris.SalvarBilhetes()) {
        qint32 numero = 0;
        QString descricao;
        portaris.RetornarUltimoErro(numero, descricao);
        erroDesconhecido(numero, comCopia(descricao, disco));
        return;
    }
    // The four values are records stored, records read, records not associated and terminals not
    // registered. With 50 read and 47 stored, "|1" is 47 and "|2" is 50.
    mostrar(comCopia(modInternacional::CarregarTextoParametros(3091,
                         { QStringLiteral("|1"), QString::number(portaris.TotalBilhetesSalvos()),
                             QStringLiteral("|2"), QString::number(disco.Bilhetes().size()),
                             QStringLiteral("|3"),
                             QString::number(portaris.BilhetesNaoAssociados().size()),
                             QStringLiteral("|4"),
                             QString::number(portaris.ZarvosNaoCadastrados().size()) }),
                disco),
        kIconeInformacao);
}

} // namespace modDisk
