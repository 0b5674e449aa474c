#include "modInternacional.h"

#include "TextoArquivosPerdidos.h"
#include "TextosOperador.h"
#include "modRegistry.h"
#include "modRenomear.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTranslator>

#include <cmath>

Q_LOGGING_CATEGORY(lcTextos, "portaris.textos")

namespace modInternacional {

namespace {

struct Estado
{
    std::shared_ptr<const TabelaTextos> tabela = std::make_shared<TabelaTextos>();
    PerfilIdiomas perfil = PerfilCliente;
    qint32 deslocamento = 0;
};

// The administration program's words for a connection that lost its
// database's log; the other programs' tables lack them.
constexpr qint32 TextoArquivosPerdidos = 13801;
// Its words for what the database layer says of the report's page file and
// the temporary folder, in TextosOperador's order.
constexpr qint32 PrimeiroTextoOperador = 13840;

Estado &estado()
{
    static Estado e;
    return e;
}

// Qt's own texts (a message box's standard buttons, the file dialog's
// captions) in the program's language, from the translations the Qt
// packages install; where they are missing those texts stay in English.
void InstalarTraducaoQt(qint32 deslocamento)
{
    static QTranslator *instalada = nullptr;
    static QString idiomaInstalado;
    if (!QCoreApplication::instance())
        return;
    const PerfilIdiomas &p = estado().perfil;
    // Portuguese first: a program without one of the other languages keeps
    // that language's offset at Portuguese's own.
    QString idioma = QStringLiteral("pt_BR");
    if (deslocamento == p.deslocamentoPortugues)
        idioma = QStringLiteral("pt_BR");
    else if (deslocamento == p.deslocamentoEspanhol)
        idioma = QStringLiteral("es");
    else if (deslocamento == p.deslocamentoIngles)
        idioma = QStringLiteral("en");
    else if (deslocamento == p.deslocamentoFrances)
        idioma = QStringLiteral("fr");
    if (instalada && idiomaInstalado == idioma)
        return;
    auto traducao = std::make_unique<QTranslator>();
    if (!traducao->load(QStringLiteral("qtbase_") + idioma,
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCInfo(lcTextos).noquote() << "no Qt translation for" << idioma << "in"
                                   << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (instalada) {
            QCoreApplication::removeTranslator(instalada);
            delete instalada;
            instalada = nullptr;
        }
        return;
    }
    if (instalada) {
        QCoreApplication::removeTranslator(instalada);
        delete instalada;
    }
    instalada = traducao.release();
    idiomaInstalado = idioma;
    QCoreApplication::installTranslator(instalada);
}

} // namespace

TextoInexistente::TextoInexistente(qint32 id)
    : std::runtime_error("text " + std::to_string(id) + " is not in the string table")
    , m_id(id)
{ }

void DefinirTabela(std::shared_ptr<const TabelaTextos> tabela)
{
    estado().tabela = tabela ? std::move(tabela) : std::make_shared<TabelaTextos>();
}

void DefinirPerfil(const PerfilIdiomas &perfil)
{
    estado().perfil = perfil;
}

bool InstalarTextos(std::shared_ptr<const TabelaTextos> tabela, const PerfilIdiomas &perfil)
{
    if (!tabela)
        return false;
    DefinirTabela(std::move(tabela));
    DefinirPerfil(perfil);
    return true;
}

const PerfilIdiomas &Perfil()
{
    return estado().perfil;
}

void DefinirDeslocamento(qint32 deslocamento)
{
    estado().deslocamento = deslocamento;
    InstalarTraducaoQt(deslocamento);
    // Said by the database layer, on any thread, in the run's language; a
    // table without it leaves the layer's English words.
    platform::database::definirTextoArquivosPerdidos(
        ProcurarTexto(TextoArquivosPerdidos).value_or(QString()));
    for (int i = 0; i < platform::database::TextosOperador::Quantidade; ++i)
        platform::database::TextosOperador::Definir(platform::database::TextosOperador::Texto(i),
            ProcurarTexto(PrimeiroTextoOperador + i).value_or(QString()));
}

qint32 DeslocamentoIdioma()
{
    return estado().deslocamento;
}

qint32 DeslocamentoDe(Idioma idioma)
{
    const PerfilIdiomas &p = estado().perfil;
    switch (idioma) {
    case Idioma::Espanhol:
        return p.deslocamentoEspanhol;
    case Idioma::Ingles:
        return p.deslocamentoIngles;
    case Idioma::Frances:
        return p.deslocamentoFrances;
    case Idioma::Portugues:
        break;
    }
    return p.deslocamentoPortugues;
}

std::optional<Idioma> IdiomaGravado()
{
    const QString valor = modRegistry::Ler(modRegistry::Configuracoes::Idioma).trimmed();
    if (valor == QLatin1String("1") || valor == QLatin1String("2") || valor == QLatin1String("3")
        || valor == QLatin1String("4"))
        return Idioma(valor.toInt());
    return std::nullopt;
}

bool GravarIdioma(Idioma idioma)
{
    return modRegistry::Gravar(modRegistry::Configuracoes::Idioma, QString::number(int(idioma)));
}

std::optional<QString> ProcurarTexto(qint32 id)
{
    const Estado &e = estado();
    if (auto texto = e.tabela->Texto(id + e.deslocamento))
        return texto;
    if (e.deslocamento == 0)
        return std::nullopt;
    // The other languages should hold every text; one they lack shows in
    // Portuguese rather than failing the caller.
    auto portugues = e.tabela->Texto(id);
    if (portugues)
        qCDebug(lcTextos) << "text" << id << "shown in Portuguese: offset" << e.deslocamento
                          << "lacks it";
    return portugues;
}

std::optional<QString> TentarCarregarTexto(qint32 id)
{
    auto texto = ProcurarTexto(id);
    if (texto)
        return modRenomear::RenomearTexto(*texto);
    return texto;
}

QString CarregarTextoOu(qint32 id, const char *padrao)
{
    return TentarCarregarTexto(id).value_or(QString::fromUtf8(padrao));
}

QString CarregarTexto(qint32 id)
{
    auto texto = TentarCarregarTexto(id);
    if (!texto)
        throw TextoInexistente(id);
    return *texto;
}

QString CarregarTextoParametros(qint32 id, const QStringList &pares)
{
    auto texto = ProcurarTexto(id);
    if (!texto)
        throw TextoInexistente(id);
    for (qsizetype i = 0; i + 1 < pares.size(); i += 2) {
        if (!pares[i].isEmpty())
            texto->replace(pares[i], pares[i + 1], Qt::CaseSensitive);
    }
    return *texto;
}

std::optional<qint32> IdNumerico(const QString &tag)
{
    static const QRegularExpression numero(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)\\s*$"));
    if (!numero.match(tag).hasMatch())
        return std::nullopt;
    const double valor = tag.trimmed().toDouble();
    if (!std::isfinite(valor) || std::fabs(valor) > 2147483647.0)
        return std::nullopt;
    // Halves go to the even neighbour, as the original conversion did.
    return qint32(std::nearbyint(valor));
}

} // namespace modInternacional
