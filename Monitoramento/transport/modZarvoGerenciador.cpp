#include "transport/modZarvoGerenciador.h"

#include <QPointer>
#include <QVariant>

#include <limits>

namespace modZarvoGerenciador {

namespace {

QPointer<QObject> &janelaTravada()
{
    static QPointer<QObject> janela;
    return janela;
}

void permitirAtualizacao(QObject *janela, bool permitir)
{
    // The widget's own property, so that this logic needs no widget library.
    janela->setProperty("updatesEnabled", QVariant(permitir));
}

} // namespace

void TravarAtualizacaoJanela(QObject *janela)
{
    DestravarAtualizacaoJanela();
    if (!janela)
        return;
    janelaTravada() = janela;
    permitirAtualizacao(janela, false);
}

void DestravarAtualizacaoJanela()
{
    QPointer<QObject> janela = janelaTravada();
    janelaTravada().clear();
    if (janela)
        permitirAtualizacao(janela, true);
}

QString SubstituirParametros(QString texto, const QStringList &valores)
{
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const QString marca = QLatin1Char('|') + QString::number(i + 1);
        const QString &valor = valores.at(i);
        // Searching again from the start catches placeholders that a
        // replacement completes; a value holding its own placeholder would
        // never end that way, so it is filled in one pass.
        if (valor.contains(marca)) {
            texto.replace(marca, valor);
            continue;
        }
        qsizetype pos;
        while ((pos = texto.indexOf(marca)) >= 0)
            texto.replace(pos, marca.size(), valor);
    }
    return texto;
}

std::optional<qint32> BCDInvertidoParaNumero(const QByteArray &bytes)
{
    qint64 numero = 0;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        const int alto = (quint8(bytes[i]) >> 4) & 0x0F;
        const int baixo = quint8(bytes[i]) & 0x0F;
        if (alto > 9 || baixo > 9)
            return std::nullopt;
        numero = numero * 100 + alto * 10 + baixo;
        if (numero > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return qint32(numero);
}

QByteArray NumeroParaBCDInvertido(qint32 numero, int n)
{
    if (numero < 0 || n < 0)
        return {};
    const QString digitos = QStringLiteral("%1").arg(numero, 2 * n, 10, QLatin1Char('0'));
    if (digitos.size() > 2 * n)
        return {};
    QByteArray bytes;
    for (qsizetype i = digitos.size() - 2; i >= 0; i -= 2)
        bytes.append(char(digitos.mid(i, 2).toInt(nullptr, 16)));
    return bytes;
}

} // namespace modZarvoGerenciador
