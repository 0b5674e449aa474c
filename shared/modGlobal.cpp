/*
 * Builds the caption and text of a program's message boxes and passes them to one shared box
 * object, and holds small version, path and date helpers. The object lives in caixaAtual:
 * DefinirCaixaMensagem replaces it, and the message functions reach it through CaixaMensagem.
 * Captions take their words from the string table, with a built-in word where the table has none.
 * Until a program installs a box, messages go to the log and are answered at once, so callers get
 * an answer even without a window.
 */
#include "modGlobal.h"

#include "AnsiCodePage.h"
#include "ProgramFolder.h"
#include "TextoArquivosPerdidos.h"
#include "modInternacional.h"
#include "modRegistry.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cctype>
#include <vector>

Q_LOGGING_CATEGORY(lcMensagem, "portaris.mensagem")

namespace modGlobal {

namespace {

// The buttons of each set in the low four bits of the flags, in order.
std::vector<qint32> botoesDoConjunto(qint32 botoes)
{
    // The icon and default-button bits are masked off first: vbYesNo | vbCritical is 0x14 and
    // gives 4, vbYesNo. A value without a case, vbOKOnly included, gets the single OK button.
    switch (botoes & 0xF) {
    case vbOKCancel:
        return { vbOK, vbCancel };
    case vbAbortRetryIgnore:
        return { vbAbort, vbRetry, vbIgnore };
    case vbYesNoCancel:
        return { vbYes, vbNo, vbCancel };
    case vbYesNo:
        return { vbYes, vbNo };
    case vbRetryCancel:
        return { vbRetry, vbCancel };
    default:
        return { vbOK };
    }
}

// Without a window system: the message goes to the log, and the box answers
// as if its default button had been pressed.
class CaixaNoRegistro : public ICaixaMensagem
{
public:
    qint32 Mostrar(const PedidoMensagem &pedido) override
    {
        qCWarning(lcMensagem).noquote() << pedido.titulo << ":" << pedido.texto;
        const std::vector<qint32> conjunto = botoesDoConjunto(pedido.botoes);
        // Bits 8 and 9 hold the default button's position from 0: vbYesNo | vbDefaultButton2 is
        // 0x104, position 1, so the answer is vbNo. A position beyond the set falls back to its
        // first button, as vbDefaultButton3 does with vbOKCancel.
        const std::size_t padrao = std::size_t((pedido.botoes >> 8) & 0x3);
        return conjunto[padrao < conjunto.size() ? padrao : 0];
    }
};

// Created on first use, so a message shown before any box is installed still finds one.
std::shared_ptr<ICaixaMensagem> &caixaAtual()
{
    static std::shared_ptr<ICaixaMensagem> caixa = std::make_shared<CaixaNoRegistro>();
    return caixa;
}

// The fallback is returned as written, without the renaming that table texts go through.
QString textoOu(qint32 id, const char *padrao)
{
    if (auto texto = modInternacional::TentarCarregarTexto(id))
        return *texto;
    qCWarning(lcMensagem) << "text" << id << "is missing from the string table";
    return QString::fromUtf8(padrao);
}

} // namespace

void DefinirCaixaMensagem(std::shared_ptr<ICaixaMensagem> caixa)
{
    // A null box brings the log box back, so the pointer is never empty and CaixaMensagem can
    // dereference it unchecked.
    caixaAtual() = caixa ? std::move(caixa) : std::make_shared<CaixaNoRegistro>();
}

ICaixaMensagem &CaixaMensagem()
{
    return *caixaAtual();
}

// All three values go into one arg() call, so a "%2" inside the description stays as it is. Number
// -1 shows as (0xFFFFFFFF/-1).
QString DetalhesErro(const Erro &erro)
{
    // A negative number shows its 32-bit two's complement.
    return QStringLiteral("\r\r%1 (0x%2/%3)")
        .arg(erro.descricao, QString::number(quint32(erro.numero), 16).toUpper(),
            QString::number(erro.numero));
}

qint32 ExibirMensagem(const QString &texto, qint32 botoes, const std::optional<Erro> &erro,
    const QString &tituloExtra, qint32 contextoAjuda)
{
    QString titulo = TituloVersao();
    // The whole icon field is compared: vbExclamation (0x30) contains the bit of vbCritical
    // (0x10), so testing that bit alone would caption warnings as errors too.
    if ((botoes & 0x30) == vbCritical)
        titulo += QStringLiteral(" - ") + textoOu(6801, "Erro");
    if ((botoes & 0x30) == vbExclamation)
        titulo += QStringLiteral(" - ") + textoOu(6802, "Aviso");
    if (!tituloExtra.isEmpty())
        titulo += QStringLiteral(" - ") + tituloExtra;
    // A connection that lost its hold on the database says what happened
    // and what to do: the failed step's words and the error's code would
    // only bury that, so it is shown alone.
    const bool soErro = erro && platform::database::mensagemArquivosPerdidos(erro->descricao);
    PedidoMensagem pedido { soErro ? erro->descricao
            : erro                 ? texto + DetalhesErro(*erro)
                                   : texto,
        botoes, titulo, {}, -1 };
    // The help file setting is read only when a topic is asked for; otherwise the request keeps an
    // empty file and -1.
    if (contextoAjuda != -1) {
        pedido.arquivoAjuda = modRegistry::Ler(modRegistry::Configuracoes::ArquivoAjuda);
        pedido.contextoAjuda = contextoAjuda;
    }
    return CaixaMensagem().Mostrar(pedido);
}

qint32 ExibirMensagem(const QString &texto, qint32 botoes, const QString &titulo)
{
    return CaixaMensagem().Mostrar(
        { texto, botoes, titulo.isEmpty() ? QStringLiteral("Portaris") : titulo, {}, -1 });
}

void AvisarMensagem(const QString &texto, qint32 botoes, const QString &titulo)
{
    CaixaMensagem().Avisar(
        { texto, botoes, titulo.isEmpty() ? QStringLiteral("Portaris") : titulo, {}, -1 });
}

std::optional<QString> PerguntarTexto(
    const QString &prompt, const QString &titulo, const QString &padrao)
{
    return CaixaMensagem().PerguntarTexto({ prompt, titulo, padrao });
}

Versao VersaoPrograma()
{
    return { PORTARIS_VERSION_MAJOR, PORTARIS_VERSION_MINOR, PORTARIS_VERSION_PATCH };
}

QString VersaoTexto()
{
    const Versao v = VersaoPrograma();
    return QStringLiteral("%1.%2.%3").arg(v.maior).arg(v.menor).arg(v.revisao);
}

QString TituloVersao()
{
    return textoOu(1, "Portaris") + QStringLiteral(" - ") + textoOu(13634, "Cliente Versão")
        + QStringLiteral(": ") + VersaoTexto();
}

QString TituloAplicacao()
{
    const QString nome = QCoreApplication::applicationName();
    return nome.isEmpty() ? QStringLiteral("Portaris") : nome;
}

// Trailing blanks are dropped before the slash is added: "/opt/p  " becomes "/opt/p/". An empty
// path becomes "/", the root.
void AdicionarBarraFinal(QString &caminho)
{
    QString aparado = caminho;
    while (aparado.endsWith(QLatin1Char(' ')))
        aparado.chop(1);
    if (!aparado.endsWith(QLatin1Char('/')))
        caminho = aparado + QLatin1Char('/');
}

QString CaminhoAplicacao()
{
    // Cut before the slash is added, which would otherwise land behind a null character and be
    // lost with the rest.
    QString caminho = CortarNulo(platform::ProgramFolder::path());
    AdicionarBarraFinal(caminho);
    return caminho;
}

QString CortarNulo(const QString &texto)
{
    const qsizetype nulo = texto.indexOf(QChar(u'\0'));
    return nulo < 0 ? texto : texto.left(nulo);
}

QString FormatarDataSQL(const QDateTime &dataHora)
{
    // The quotes are part of the result and the month comes first: 5 March 2024, 14:07:09 gives
    // '03/05/2024 14:07:09'. An invalid date gives just the two quotes.
    return QLatin1Char('\'') + dataHora.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"))
        + QLatin1Char('\'');
}

bool OcorreuErro()
{
    return false;
}

} // namespace modGlobal
