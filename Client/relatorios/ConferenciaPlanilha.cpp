#include "ConferenciaPlanilha.h"

#include "LeituraZip.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

namespace ConferenciaPlanilha {

namespace {

// A member read as XML, each token handed to token. The archive's fault
// (the member not whole in it) in falhaZip; the XML's (a part cut before it
// went in) in the result.
QString lerXml(QIODevice &arquivo, const LeituraZip::Membro &membro, QString &falhaZip,
    const std::function<void(QXmlStreamReader &)> &token)
{
    QXmlStreamReader xml;
    const auto consumir = [&] {
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.hasError())
                return;
            token(xml);
        }
    };
    falhaZip = LeituraZip::LerMembro(arquivo, membro, [&](const char *b, qsizetype n) {
        xml.addData(QByteArray(b, n));
        consumir();
        return !xml.hasError() || xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    });
    if (!falhaZip.isEmpty())
        return {};
    if (xml.tokenType() == QXmlStreamReader::EndDocument && !xml.hasError())
        return {};
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError || !xml.hasError())
        return QStringLiteral("%1 ends short (%2 bytes)").arg(membro.nome).arg(membro.tamanho);
    return QStringLiteral("%1 is damaged at byte %2: %3")
        .arg(membro.nome)
        .arg(xml.characterOffset())
        .arg(xml.errorString());
}

// The parts [Content_Types].xml names, as the archive names them.
QStringList partesNomeadas(QXmlStreamReader &xml)
{
    if (xml.isStartElement() && xml.name() == u"Override") {
        QString parte = xml.attributes().value(QLatin1String("PartName")).toString();
        if (parte.startsWith(u'/'))
            parte.remove(0, 1);
        return { parte };
    }
    return {};
}

} // namespace

Veredito Conferir(QIODevice &arquivo, const Escrito &escrito)
{
    Veredito v;
    const LeituraZip::Indice indice = LeituraZip::LerIndice(arquivo);
    if (!indice.erro.isEmpty()) {
        v.falha = indice.erro;
        return v;
    }
    QStringList exigidas { QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
        QStringLiteral("xl/workbook.xml"), QStringLiteral("xl/_rels/workbook.xml.rels"),
        escrito.folha };
    // The sheet's rows and cells as read.
    qint64 linhas = 0, celulas = 0, ultima = 0;
    QString ordem;
    const auto naFolha = [&](QXmlStreamReader &xml) {
        if (!xml.isStartElement())
            return;
        if (xml.name() == u"row") {
            const qint64 r = xml.attributes().value(QLatin1String("r")).toLongLong();
            if (r <= ultima && ordem.isEmpty())
                ordem = QStringLiteral("row %1 after row %2").arg(r).arg(ultima);
            ultima = r;
            ++linhas;
        } else if (xml.name() == u"c") {
            ++celulas;
        }
    };
    QString falhaParte;
    for (const LeituraZip::Membro &m : indice.membros) {
        v.maiorParte = std::max<qint64>(v.maiorParte, qint64(m.tamanho));
        QString falhaZip;
        QString falhaXml;
        if (m.nome.endsWith(QLatin1String(".xml")) || m.nome.endsWith(QLatin1String(".rels"))) {
            falhaXml = lerXml(arquivo, m, falhaZip, [&](QXmlStreamReader &xml) {
                if (m.nome == escrito.folha)
                    naFolha(xml);
                else if (m.nome == u"[Content_Types].xml")
                    exigidas << partesNomeadas(xml);
            });
        } else {
            falhaZip = LeituraZip::LerMembro(arquivo, m, [](const char *, qsizetype) {
                return true;
            });
        }
        if (!falhaZip.isEmpty()) {
            v.falha = falhaZip;
            return v;
        }
        if (falhaParte.isEmpty())
            falhaParte = falhaXml;
    }
    for (const QString &parte : std::as_const(exigidas)) {
        if (!indice.membro(parte)) {
            v.falha = QStringLiteral("the part %1 is missing").arg(parte);
            return v;
        }
    }
    if (falhaParte.isEmpty() && !ordem.isEmpty())
        falhaParte = QStringLiteral("%1 holds %2").arg(escrito.folha, ordem);
    if (linhas != escrito.linhas || celulas != escrito.celulas || ultima != escrito.ultimaLinha) {
        const QString contagem
            = QStringLiteral("the sheet holds %1 of %2 rows (%3 of %4 cells), the last row %5 of "
                             "%6")
                  .arg(linhas)
                  .arg(escrito.linhas)
                  .arg(celulas)
                  .arg(escrito.celulas)
                  .arg(ultima)
                  .arg(escrito.ultimaLinha);
        falhaParte = falhaParte.isEmpty() ? contagem : falhaParte + QStringLiteral("; ") + contagem;
    }
    v.falha = falhaParte;
    v.parteCortada = !falhaParte.isEmpty();
    return v;
}

} // namespace ConferenciaPlanilha
