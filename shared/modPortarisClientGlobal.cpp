/*
 * Cleans up codes and card numbers typed or read in the register windows, and runs two database
 * operations for them. The text helpers keep no state and share nulo as their test for Null;
 * RemoverZerosIniciais works by repeating RemoverZeroInicial. The database functions work on the
 * caller's connection and hand a failure back as an ErroBanco instead of showing it.
 */
#include "modPortarisClientGlobal.h"

#include "Conexao.h"
#include "FilaTemplates.h"

#include "ProgramFolder.h"
#include "modGlobal.h"
#include "modInternacional.h"

#include <QRegularExpression>

namespace modPortarisClientGlobal {

namespace {

bool nulo(const QVariant &valor)
{
    return !valor.isValid() || valor.isNull();
}

} // namespace

QString DiretorioSistema()
{
    QString pasta = platform::ProgramFolder::systemFolder();
    if (pasta.isEmpty())
        return QStringLiteral("/");
    modGlobal::AdicionarBarraFinal(pasta);
    return pasta;
}

QString RemoverZerosEsquerda(const QString &texto)
{
    QString resultado = texto.trimmed();
    // Traced: " 00120 " is trimmed to "00120", two zeros are counted and "120" is left.
    qsizetype zeros = 0;
    while (zeros < resultado.size() && resultado[zeros] == QLatin1Char('0'))
        ++zeros;
    return resultado.mid(zeros);
}

QString DuplicarAspas(const QString &texto)
{
    QString resultado = texto;
    return resultado.replace(QLatin1Char('\''), QLatin1String("''"));
}

QString SomenteDigitos(const QVariant &valor)
{
    if (nulo(valor))
        return {};
    QString digitos;
    for (const QChar c : valor.toString()) {
        // An explicit range, as QChar::isDigit also accepts the digits of other scripts.
        // "12.345-6" gives "123456".
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    }
    return digitos;
}

QVariant SeNulo(const QVariant &valor, const QVariant &substituto)
{
    // With a Null substitute the result is a bool, not a value.
    if (nulo(substituto))
        return nulo(valor);
    return nulo(valor) ? substituto : valor;
}

QString RemoverZeroInicial(const QVariant &valor)
{
    if (nulo(valor))
        return {};
    const QString texto = valor.toString();
    // Any number, not only those a 32-bit code holds: card numbers have up
    // to 16 digits.
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!numero.match(texto).hasMatch())
        return {};
    // Only the very first character counts: "007" gives "07" and "0" gives "", while " 07" and
    // "-07" are numbers but come back unchanged.
    return texto.startsWith(QLatin1Char('0')) ? texto.mid(1) : texto;
}

QString RemoverZerosIniciais(const QString &texto)
{
    // One zero per pass, as each removal is itself a change.
    QString atual = texto;
    // Ends because each change shortens the text: "0012", "012", "12", then no change. A text that
    // is not a number becomes "" on the first pass.
    for (;;) {
        const QString proximo = RemoverZeroInicial(atual);
        if (proximo == atual)
            return atual;
        atual = proximo;
    }
}

platform::database::ErroBanco ObterObservacao(
    platform::database::Conexao &conexao, qint32 codPessoa, QString &observacao)
{
    // Cleared before the query, so that a failure or a missing row cannot leave the previous
    // person's remarks.
    observacao.clear();
    platform::database::Registros r = conexao.consultar(
        QStringLiteral("SELECT Observacao FROM Funcionarios WHERE COD_PESSOA = ?"), { codPessoa });
    if (!r.ok())
        return r.erro();
    if (!r.eof() && !r.nulo(QStringLiteral("Observacao")))
        observacao = r.texto(QStringLiteral("Observacao"));
    return {};
}

} // namespace modPortarisClientGlobal

namespace modPortarisClientGlobal {

platform::database::ErroBanco ExcluirDigitaisPessoa(
    platform::database::Conexao &conexao, qint64 codPessoa, const QString &cartao)
{
    return FilaTemplates(conexao).ExcluirDigitaisPessoa(codPessoa, cartao).erro;
}

} // namespace modPortarisClientGlobal
