#pragma once

#include <Conexao.h>
#include <ExportacaoRelatorio.h>
#include <Relatorio.h>
#include <SequenciaRelatorio.h>

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

// The reports the runner program makes: each with the names it answers to
// (the menu's tool, its dialog, its layouts and command), the dialog's
// choices as --param name=value, and the request its dialog builds from
// them, with the dialog's own checks.
namespace CatalogoRelatorios {

// The --param values of a run, read as the report asks for them. The first
// value that does not read is kept as the error; a value the report never
// asked for is one too (a scheduled job's typing mistake is not ignored).
class Parametros
{
public:
    explicit Parametros(QHash<QString, QString> valores)
        : m_valores(std::move(valores))
    { }

    bool tem(const QString &nome) const { return m_valores.contains(nome); }
    QString texto(const QString &nome, const QString &padrao = {});
    // yyyy-MM-dd HH:mm:ss, yyyy-MM-dd HH:mm, dd/MM/yyyy HH:mm or yyyy-MM-dd;
    // required.
    QDateTime momento(const QString &nome);
    // Keys in digits, comma-separated, in the order given.
    QList<qint32> chaves(const QString &nome);
    // A whole number from minimo to maximo; padrao when not given.
    int inteiro(const QString &nome, int minimo, int maximo, int padrao);
    // 1 (or yes, sim, true) or 0 (no, nao, false); padrao when not given.
    bool sim(const QString &nome, bool padrao = false);
    // One of the words (lower case), its index; padrao when not given.
    int palavra(const QString &nome, const QStringList &palavras, int padrao);

    void falhar(const QString &erro)
    {
        if (m_erro.isEmpty())
            m_erro = erro;
    }
    // The first error, or a name the report does not take.
    QString erro() const;

private:
    QHash<QString, QString> m_valores;
    QSet<QString> m_lidos;
    QString m_erro;
};

// A report's run as its dialog makes it.
struct Execucao
{
    PedidoRelatorio pedido;
    // The rows handed to the layout, when they are not the command's as it
    // stands (type texts put in, names looked up, rows left out).
    std::function<platform::database::ErroBanco(
        platform::database::Conexao &, platform::relatorio::ConsumidorNiveis &)>
        ler;
    // The rows the dialog's "Exportar Excel" writes, for the reports that
    // have it.
    std::optional<ExportacaoRelatorio::Definicao> exportacao;
};

struct Contexto
{
    platform::database::Conexao &conexao;
    // The run's moment: the card lists' date.
    QDateTime agora;
};

struct Opcao
{
    QString nome;
    QString ajuda;
};

struct Definicao
{
    // The menu's tool (or the dialog of a report no menu opens) first.
    QStringList nomes;
    // The layouts a run may show; naming one asks for the choices that
    // show it.
    QStringList layouts;
    QString descricao;
    QList<Opcao> opcoes;
    // The request, or nothing with the reason in recusa (a dialog's
    // refusal in the run's language, or what does not read).
    std::function<std::optional<Execucao>(Parametros &, Contexto &, QString &recusa)> montar;
};

const QList<Definicao> &Definicoes();
// By any of its names or layouts, without regard to case.
const Definicao *DoNome(const QString &nome);
// The reports and their options, for --help.
QString Ajuda();

// The rows of a run into a PDF file, streamed page by page; linhas: the
// rows of the command's first level (none: an empty report), detalhes: the
// detail rows it lists.
[[nodiscard]] platform::database::ErroBanco Pdf(platform::database::Conexao &conexao,
    const Execucao &execucao, const QDateTime &momento, const QString &arquivo, qint64 &linhas,
    qint64 &detalhes);

} // namespace CatalogoRelatorios
