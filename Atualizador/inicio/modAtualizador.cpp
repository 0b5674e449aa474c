#include "modAtualizador.h"

#include "CDadosArquivo.h"

#include <QSqlDatabase>

namespace modAtualizador {

namespace {

struct EstadoAtualizador
{
    quint8 idioma = 0;
    QString titulo;
    std::function<void()> tradutor;
    std::function<bool()> framework;
    std::function<bool()> wow64;
};

EstadoAtualizador &estadoAtualizador()
{
    static EstadoAtualizador e;
    return e;
}

qsizetype ultimoSeparador(const QString &caminho, qsizetype ate)
{
    for (qsizetype i = ate; i >= 0; --i) {
        if (caminho[i] == QLatin1Char('\\') || caminho[i] == QLatin1Char('/'))
            return i;
    }
    return -1;
}

} // namespace

quint8 IdiomaAtual()
{
    return estadoAtualizador().idioma;
}

qint32 OffsetIdioma()
{
    return modInternacional::DeslocamentoIdioma();
}

void DefinirOffsetIdioma(qint32 offset)
{
    modInternacional::DefinirDeslocamento(offset);
}

const QString &TituloAplicacao()
{
    return estadoAtualizador().titulo;
}

void AtualizarTituloAplicacao()
{
    if (auto titulo = modInternacional::ProcurarTexto(1))
        estadoAtualizador().titulo = *titulo;
}

QString CarregarTexto(qint32 id)
{
    auto texto = modInternacional::ProcurarTexto(id);
    if (!texto)
        throw modInternacional::TextoInexistente(id);
    return *texto;
}

QString CarregarTextoParametros(qint32 id, const QStringList &pares)
{
    return modInternacional::CarregarTextoParametros(id, pares);
}

void DefinirIdioma(quint8 codigo)
{
    estadoAtualizador().idioma = codigo;
    switch (codigo) {
    case 1:
        DefinirOffsetIdioma(PerfilAtualizador.deslocamentoPortugues);
        break;
    case 2:
        DefinirOffsetIdioma(PerfilAtualizador.deslocamentoEspanhol);
        break;
    case 3:
        DefinirOffsetIdioma(PerfilAtualizador.deslocamentoIngles);
        break;
    default:
        break;
    }
    if (estadoAtualizador().tradutor)
        estadoAtualizador().tradutor();
}

void DefinirTradutorJanelas(std::function<void()> tradutor)
{
    estadoAtualizador().tradutor = std::move(tradutor);
}

QString TextoArquivoAtualizado(const CDadosArquivo &d)
{
    return CarregarTextoParametros(104,
        { QStringLiteral("|1"), d.Nome, QStringLiteral("|2"), d.CaminhoInstalado,
            QStringLiteral("|3"), d.Data(), QStringLiteral("|4"),
            QString::number(qint64(d.Tamanho())), QStringLiteral("|5"),
            QString::number(qint64(d.TamanhoAtual)), QStringLiteral("|6"), d.Versao,
            QStringLiteral("|7"), d.AtualizadoPara });
}

bool GravarValorRegistro(
    modRegistry::Raiz raiz, const QString &subchave, const QString &nome, const QString &texto)
{
    return modRegistry::GravarRegistro(raiz, subchave, nome, texto);
}

QString ExtrairDiretorio(const QString &caminho)
{
    const qsizetype barra = ultimoSeparador(caminho, caminho.size() - 1);
    return barra < 0 ? QString() : caminho.left(barra + 1);
}

QString ExtrairNomeArquivo(const QString &caminho)
{
    const qsizetype ponto = caminho.lastIndexOf(QLatin1Char('.'));
    if (ponto < 0)
        return {};
    const qsizetype barra = ultimoSeparador(caminho, ponto - 1);
    if (barra < 0)
        return {};
    return caminho.mid(barra + 1);
}

bool VerificaFramework()
{
    if (estadoAtualizador().framework)
        return estadoAtualizador().framework();
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))
        && QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"));
}

void DefinirVerificacaoFramework(std::function<bool()> verificacao)
{
    estadoAtualizador().framework = std::move(verificacao);
}

bool ProcessoEmWow64()
{
    return estadoAtualizador().wow64 ? estadoAtualizador().wow64() : false;
}

void DefinirProcessoEmWow64(std::function<bool()> teste)
{
    estadoAtualizador().wow64 = std::move(teste);
}

} // namespace modAtualizador
