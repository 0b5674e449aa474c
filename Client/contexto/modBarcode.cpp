#include "modBarcode.h"

#include <TelaPagina.h>

#include <QFile>
#include <QFontDatabase>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBarcode, "portaris.cli.barcode")

// A resource of a static library must be registered by name, outside any
// namespace.
static bool registrarFonte()
{
    Q_INIT_RESOURCE(FonteCodigoBarras);
    return true;
}

namespace modBarcode {

namespace {

// The font's id while it is registered; -1 when it is not.
int &idFonte()
{
    static int id = -1;
    return id;
}

} // namespace

void InstalarFonteCodigoBarras()
{
    [[maybe_unused]] static const bool registrada = registrarFonte();
    if (idFonte() >= 0)
        return;
    QFile recurso(QString::fromLatin1(kRecursoFonte));
    if (!recurso.open(QIODevice::ReadOnly)) {
        qCWarning(lcBarcode) << "the program carries no bar-code font";
        return;
    }
    idFonte() = QFontDatabase::addApplicationFontFromData(recurso.readAll());
    if (idFonte() < 0)
        qCWarning(lcBarcode) << "cannot register the bar-code font";
}

void RemoverFonteCodigoBarras()
{
    if (idFonte() < 0)
        return;
    if (!QFontDatabase::removeApplicationFont(idFonte()))
        qCWarning(lcBarcode) << "cannot unregister the bar-code font";
    idFonte() = -1;
}

std::optional<QString> CodificarI2of5(const QString &numero, quint8 digitos)
{
    const QString texto = numero.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    for (const QChar c : texto) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return std::nullopt;
    }
    // Written as a number: the zeros it leads with are no digits of it.
    qsizetype inicio = 0;
    while (inicio < texto.size() - 1 && texto.at(inicio) == u'0')
        ++inicio;
    QString algarismos = texto.mid(inicio);
    if (algarismos.size() < digitos)
        algarismos.prepend(QString(digitos - algarismos.size(), u'0'));
    algarismos.truncate(digitos);

    QString codigo(1, u'(');
    for (qsizetype i = 0; i < algarismos.size(); i += 2) {
        const int par = algarismos.mid(i, 2).toInt();
        codigo += QChar(par < 50 ? par + 48 : par + 142);
    }
    codigo += u')';
    return codigo;
}

bool ImprimirCodigoBarras(platform::relatorio::TelaPagina &tela, const QString &numero,
    quint8 digitos, qint32 alturaMinima, qint32 x, qint32 y, Qt::Alignment alinhamento)
{
    const std::optional<QString> codigo = CodificarI2of5(numero, digitos);
    if (!codigo)
        return false;
    platform::relatorio::Fonte fonte;
    fonte.familia = QString::fromLatin1(kFamiliaFonte);
    fonte.pontos = 12;
    do {
        fonte.pontos += 1;
    } while (fonte.pontos <= 1000 && tela.metrica().altura(fonte) < alturaMinima);

    const int largura = tela.metrica().largura(*codigo, fonte);
    const int altura = tela.metrica().altura(fonte);
    // A centred symbol gets room on both sides, so that a device that sets
    // the glyphs a little wider than the metric measured clips no bar.
    QRect caixa(x, y, largura, altura);
    if (alinhamento.testFlag(Qt::AlignHCenter)) {
        const int metade = (largura + 1) / 2 + altura;
        caixa = QRect(x - metade, y, 2 * metade, altura);
    }
    tela.texto(caixa, *codigo, fonte, (alinhamento & Qt::AlignHorizontal_Mask) | Qt::AlignTop,
        QStringLiteral("CodigoBarras"));
    return true;
}

} // namespace modBarcode
