#include "ConferenciaPlanilha.h"

#include "LeituraZip.h"

#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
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

// The sheet's rows and cells counted as its bytes pass: an XML parser would
// take longer than the export over a large sheet. The library escapes "<"
// in every text, so "<row " and "<c " begin only its elements; the row's
// number is its first attribute.
class ContagemFolha
{
public:
    void ler(const char *b, qsizetype n)
    {
        m_bytes.append(b, n);
        varrer(Folga);
        if (n >= Folga) {
            m_fim = QByteArray(b + n - Folga, Folga);
        } else {
            m_fim.append(b, n);
            m_fim = m_fim.right(Folga);
        }
    }
    // The bytes held back for the next block, at the end.
    void concluir() { varrer(0); }
    // The document ends as the library ends it.
    bool inteira() const { return m_fim.trimmed().endsWith("</worksheet>"); }

    qint64 linhas = 0, celulas = 0, ultima = 0;
    QString ordem;

private:
    static constexpr qsizetype Folga = 40;

    // Counts the tags that begin before the last folga bytes: a tag may go
    // on in the next block.
    void varrer(qsizetype folga)
    {
        qsizetype i = 0;
        for (;;) {
            const qsizetype menor = m_bytes.indexOf('<', i);
            if (menor < 0 || m_bytes.size() - menor < std::max<qsizetype>(folga, 1)) {
                i = menor < 0 ? m_bytes.size() : menor;
                break;
            }
            const QByteArrayView tag(
                m_bytes.constData() + menor, std::min<qsizetype>(Folga, m_bytes.size() - menor));
            if (tag.startsWith("<row "))
                linha(tag);
            else if (tag.startsWith("<c ") || tag.startsWith("<c>"))
                ++celulas;
            i = menor + 1;
        }
        m_bytes.remove(0, folga == 0 ? m_bytes.size() : i);
    }

    void linha(QByteArrayView tag)
    {
        const qsizetype r = tag.indexOf("r=\"");
        qint64 numero = 0;
        for (qsizetype k = r + 3; r >= 0 && k < tag.size() && tag.at(k) >= '0' && tag.at(k) <= '9';
             ++k)
            numero = numero * 10 + (tag.at(k) - '0');
        if (numero <= ultima && ordem.isEmpty())
            ordem = QStringLiteral("row %1 after row %2").arg(numero).arg(ultima);
        ultima = numero;
        ++linhas;
    }

    QByteArray m_bytes;
    QByteArray m_fim;
};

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
    ContagemFolha folha;
    QString falhaParte;
    for (const LeituraZip::Membro &m : indice.membros) {
        v.maiorParte = std::max<qint64>(v.maiorParte, qint64(m.tamanho));
        QString falhaZip;
        QString falhaXml;
        if (m.nome == escrito.folha) {
            falhaZip = LeituraZip::LerMembro(arquivo, m, [&](const char *b, qsizetype n) {
                folha.ler(b, n);
                return true;
            });
            folha.concluir();
            if (!folha.inteira())
                falhaXml = QStringLiteral("%1 ends short (%2 bytes)").arg(m.nome).arg(m.tamanho);
        } else if (m.nome.endsWith(QLatin1String(".xml"))
            || m.nome.endsWith(QLatin1String(".rels"))) {
            falhaXml = lerXml(arquivo, m, falhaZip, [&](QXmlStreamReader &xml) {
                if (m.nome == u"[Content_Types].xml")
                    exigidas << partesNomeadas(xml);
            });
        } else {
            falhaZip
                = LeituraZip::LerMembro(arquivo, m, [](const char *, qsizetype) { return true; });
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
    if (falhaParte.isEmpty() && !folha.ordem.isEmpty())
        falhaParte = QStringLiteral("%1 holds %2").arg(escrito.folha, folha.ordem);
    if (folha.linhas != escrito.linhas || folha.celulas != escrito.celulas
        || folha.ultima != escrito.ultimaLinha) {
        const QString contagem
            = QStringLiteral("the sheet holds %1 of %2 rows (%3 of %4 cells), the last row %5 of "
                             "%6")
                  .arg(folha.linhas)
                  .arg(escrito.linhas)
                  .arg(folha.celulas)
                  .arg(escrito.celulas)
                  .arg(folha.ultima)
                  .arg(escrito.ultimaLinha);
        falhaParte = falhaParte.isEmpty() ? contagem : falhaParte + QStringLiteral("; ") + contagem;
    }
    v.falha = falhaParte;
    v.parteCortada = !falhaParte.isEmpty();
    return v;
}

} // namespace ConferenciaPlanilha
