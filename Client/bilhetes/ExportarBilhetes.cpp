#include "ExportarBilhetes.h"

#include <cCriptaDecripta.h>

#include <Conexao.h>
#include <LeitorAdiante.h>
#include <Registros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <optional>
#include <vector>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::LeitorAdiante;
using platform::database::Registros;

namespace {

constexpr qint32 kSoAutomatico = 3417;
constexpr qint32 kNenhumArquivo = 3414;
constexpr qint32 kTodasMarcacoes = 1;
constexpr qint32 kExportaFuncionarios = 1;
constexpr qint32 kExportaVisitantes = 2;
constexpr qint32 kExportaAmbos = 3;
constexpr qint64 kBlocoCopia = 1 << 20;

// The columns of the export row, in the order the row is read.
enum Coluna { cPessoa, cDataHora, cTipo, cLocal, cCartao, cNome, cZarvo, cDescricaoLocal, cId };

LinhaBilheteExportacao linhaDe(const LeitorAdiante &l)
{
    LinhaBilheteExportacao b;
    b.COD_PESSOA = l.valor(cPessoa).toLongLong();
    // The stored form read field by field; Qt's general parser costs more
    // per row than SQLite's read of it.
    const QVariant dataHora = l.valor(cDataHora);
    b.DataHora = Registros::dataHoraDe(dataHora);
    if (!b.DataHora.isValid())
        b.DataHora = dataHora.toDateTime();
    b.TipoMarcacao = l.valor(cTipo).toInt();
    b.COD_LOCAL = l.valor(cLocal);
    b.NUM_CARTAO = l.valor(cCartao).toString();
    b.Nome = l.valor(cNome).toString();
    b.NumZarvo = l.valor(cZarvo);
    b.DescricaoLocal = l.valor(cDescricaoLocal).toString();
    b.IDExportacao = l.valor(cId);
    return b;
}

// One run's passes over the tickets, writing into the run's own file.
class ExecucaoExportacao
{
public:
    ExecucaoExportacao(Conexao &conexao, const ArquivoExportacao &arquivo,
        const TextosExportacao &textos, QIODevice &saida)
        : m_conexao(conexao)
        , m_arquivo(arquivo)
        , m_textos(textos)
        , m_saida(saida)
    { }

    // Every ticket of the period, by person and time.
    [[nodiscard]] ErroBanco Todas(
        TipoPessoaExportada tipo, const QDateTime &desde, const QDateTime &ate)
    {
        EstadoAlternancia alternancia;
        return percorrer(tipo, ExportarBilhetes::Passagem::Todas, desde, ate,
            [&](const LinhaBilheteExportacao &b) {
                return gravar(b, tipo, PosicaoMarcacao::Todas, alternancia);
            });
    }

    // Day by day, each person's first ticket, then the last ticket of each
    // person who has more than one that day.
    [[nodiscard]] ErroBanco PrimeirasEUltimas(
        TipoPessoaExportada tipo, const QDateTime &desde, const QDateTime &ate)
    {
        for (QDate dia = desde.date(); dia.startOfDay() < ate; dia = dia.addDays(1)) {
            const QDateTime inicio = std::max(desde, dia.startOfDay());
            const QDateTime fim = std::min(ate, dia.addDays(1).startOfDay());
            if (ErroBanco e = primeirasEUltimasDoDia(tipo, inicio, fim); !e.ok())
                return e;
        }
        return {};
    }

    qint32 linhas() const { return m_linhas; }

private:
    // One read of the day in time order gives both: a person's first row is
    // written at once, his last is held until the day's firsts are out. A
    // second read latest-first would cost as much as the first.
    ErroBanco primeirasEUltimasDoDia(
        TipoPessoaExportada tipo, const QDateTime &desde, const QDateTime &ate)
    {
        EstadoAlternancia alternancia;
        std::vector<LinhaBilheteExportacao> ultimas;
        std::optional<LinhaBilheteExportacao> ultima;
        bool varias = false;
        const auto guardarUltima = [&] {
            if (ultima && varias)
                ultimas.push_back(std::move(*ultima));
        };
        ErroBanco e = percorrer(tipo, ExportarBilhetes::Passagem::Primeiras, desde, ate,
            [&](const LinhaBilheteExportacao &b) {
                if (!ultima || ultima->COD_PESSOA != b.COD_PESSOA) {
                    guardarUltima();
                    ultima = b;
                    varias = false;
                    return gravar(b, tipo, PosicaoMarcacao::Primeira, alternancia);
                }
                varias = true;
                // Rows of one moment (a person with several cards) keep the
                // first read, as a latest-first read would give it.
                if (b.DataHora > ultima->DataHora)
                    ultima = b;
                return true;
            });
        if (!e.ok())
            return e;
        guardarUltima();
        EstadoAlternancia alternanciaUltimas;
        for (const LinhaBilheteExportacao &b : ultimas) {
            if (!gravar(b, tipo, PosicaoMarcacao::Ultima, alternanciaUltimas))
                return erroEscrita();
        }
        return {};
    }

    template<typename PorLinha>
    ErroBanco percorrer(TipoPessoaExportada tipo, ExportarBilhetes::Passagem passagem,
        const QDateTime &desde, const QDateTime &ate, PorLinha porLinha)
    {
        bool escreveu = true;
        ErroBanco e = m_conexao.percorrer(ExportarBilhetes::Consulta(m_arquivo, tipo, passagem),
            ExportarBilhetes::Valores(m_arquivo, desde, ate),
            [&](const LeitorAdiante &l) { return escreveu = porLinha(linhaDe(l)); });
        if (!e.ok())
            return e;
        if (!escreveu)
            return erroEscrita();
        return {};
    }

    ErroBanco erroEscrita() const
    {
        return ErroBanco::outro(
            QStringLiteral("the export file could not be written: %1").arg(m_saida.errorString()));
    }

    bool gravar(const LinhaBilheteExportacao &b, TipoPessoaExportada tipo, PosicaoMarcacao posicao,
        EstadoAlternancia &alternancia)
    {
        const LinhaExportacao linha = MontarLinhaExportacao(
            m_arquivo, b, tipo, posicao, alternancia, m_sequencia, m_textos);
        if (!linha.gravar)
            return true;
        if (!GravarLinhaExportacao(m_saida, m_arquivo, linha.texto, m_cripta))
            return false;
        ++m_linhas;
        return true;
    }

    Conexao &m_conexao;
    const ArquivoExportacao &m_arquivo;
    const TextosExportacao &m_textos;
    QIODevice &m_saida;
    cCriptaDecripta m_cripta;
    qint32 m_sequencia = 0;
    qint32 m_linhas = 0;
};

ExportarBilhetes::Resultado falha(ExportarBilhetes::Desfecho d, const QString &detalhe)
{
    return { d, 0, detalhe };
}

// The run's own file: beside the target, so that the final append stays on
// one file system; in the system's temporary folder when the target's
// folder takes no new file.
std::unique_ptr<QTemporaryFile> arquivoDaExecucao(const QString &caminho)
{
    const QFileInfo alvo(caminho);
    auto temporario = std::make_unique<QTemporaryFile>(
        alvo.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(alvo.fileName())));
    if (temporario->open())
        return temporario;
    temporario = std::make_unique<QTemporaryFile>();
    if (temporario->open())
        return temporario;
    return nullptr;
}

// Appends the run's lines to the target; on a failure the target is cut
// back to what it held before.
bool anexar(QFile &alvo, QTemporaryFile &linhas)
{
    const qint64 tamanhoAntes = alvo.size();
    bool ok = linhas.flush() && linhas.seek(0);
    while (ok && !linhas.atEnd()) {
        const QByteArray bloco = linhas.read(kBlocoCopia);
        ok = !bloco.isEmpty() && alvo.write(bloco) == bloco.size();
    }
    ok = ok && alvo.flush();
    if (!ok)
        (void)alvo.resize(tamanhoAntes);
    return ok;
}

} // namespace

ExportarBilhetes::ListaArquivos ExportarBilhetes::Listar(Conexao &conexao)
{
    ListaArquivos lista;
    auto linhas = conexao.consultar(QStringLiteral(
        "SELECT COD_ARQUIVO, Descricao, Automatico FROM Arquivos ORDER BY Descricao"));
    if (!linhas.ok()) {
        lista.erro = linhas.erro();
        return lista;
    }
    for (linhas.primeiro(); !linhas.eof(); linhas.proximo()) {
        // A layout kept from before the automatic export has no value here
        // and is an ordinary one, as the monitor takes it.
        if (!linhas.nulo(QStringLiteral("Automatico"))
            && linhas.inteiro(QStringLiteral("Automatico")) == 1) {
            lista.automatico = true;
            continue;
        }
        lista.arquivos.append({ linhas.inteiro(QStringLiteral("COD_ARQUIVO")),
            linhas.texto(QStringLiteral("Descricao")) });
    }
    // The engines sort text each their own way; the operator sees one order.
    std::stable_sort(
        lista.arquivos.begin(), lista.arquivos.end(), [](const Arquivo &a, const Arquivo &b) {
            return a.descricao.compare(b.descricao, Qt::CaseInsensitive) < 0;
        });
    return lista;
}

std::optional<qint32> ExportarBilhetes::MensagemListaVazia(const ListaArquivos &lista)
{
    if (!lista.arquivos.isEmpty())
        return std::nullopt;
    return lista.automatico ? kSoAutomatico : kNenhumArquivo;
}

QString ExportarBilhetes::Consulta(
    const ArquivoExportacao &arquivo, TipoPessoaExportada tipo, Passagem passagem)
{
    const QString pessoas = tipo == TipoPessoaExportada::Funcionario
        ? QStringLiteral("Funcionarios")
        : QStringLiteral("Visitantes");
    // Employees without a card have no line among all their tickets.
    const QString cartoes = tipo == TipoPessoaExportada::Funcionario && passagem == Passagem::Todas
        ? QStringLiteral("INNER")
        : QStringLiteral("LEFT");
    return QStringLiteral(
        "SELECT Bilhetes.COD_PESSOA AS COD_PESSOA, Bilhetes.DataHora AS DataHora, "
        "Bilhetes.Tipo AS TipoMarcacao, Bilhetes.COD_LOCAL AS COD_LOCAL, "
        "Cartoes.NUM_CARTAO AS NUM_CARTAO, %1.Nome AS Nome, Bilhetes.NumZarvo AS NumZarvo, "
        "LocaisDeAcesso.Descricao AS DescricaoLocal, %1.IDExportacao AS IDExportacao "
        "FROM Bilhetes "
        "INNER JOIN %1 ON Bilhetes.COD_PESSOA = %1.COD_PESSOA "
        "%2 JOIN Cartoes ON %1.COD_PESSOA = Cartoes.COD_PESSOA "
        "LEFT JOIN LocaisDeAcesso ON Bilhetes.COD_LOCAL = LocaisDeAcesso.COD_LOCAL "
        "WHERE Bilhetes.DataHora >= ? AND Bilhetes.DataHora < ?%3%4%5 "
        "ORDER BY %1.COD_PESSOA, Bilhetes.DataHora")
        .arg(pessoas, cartoes, arquivo.CondicaoLocais(), arquivo.CondicaoZarvos(),
            arquivo.CondicaoTipos());
}

QVariantList ExportarBilhetes::Valores(
    const ArquivoExportacao &arquivo, const QDateTime &desde, const QDateTime &ate)
{
    QVariantList v { desde, ate };
    v += arquivo.ValoresCondicoes();
    return v;
}

ExportarBilhetes::Resultado ExportarBilhetes::Executar(
    Conexao &conexao, const Pedido &pedido, const TextosExportacao &textos)
{
    if (!pedido.codArquivo)
        return falha(Desfecho::SemArquivo, {});
    if (pedido.inicio > pedido.fim)
        return falha(Desfecho::PeriodoInvalido, {});
    return ExecutarPeriodo(conexao, *pedido.codArquivo, pedido.inicio.startOfDay(),
        pedido.fim.addDays(1).startOfDay(), textos);
}

ExportarBilhetes::Resultado ExportarBilhetes::ExecutarPeriodo(Conexao &conexao, qint64 codArquivo,
    const QDateTime &desde, const QDateTime &ate, const TextosExportacao &textos)
{
    CargaArquivoExportacao carga = CarregarArquivoExportacao(conexao, codArquivo);
    if (!carga.arquivo)
        return falha(Desfecho::Erro, carga.erro.mensagem);
    ArquivoExportacao &arquivo = *carga.arquivo;

    // A relative path would land wherever the program happened to start.
    if (!QDir::isAbsolutePath(arquivo.Caminho))
        return falha(Desfecho::ArquivoNaoAberto, arquivo.Caminho);
    QFile alvo(arquivo.Caminho);
    if (!alvo.open(QIODevice::WriteOnly | QIODevice::Append))
        return falha(Desfecho::ArquivoNaoAberto, alvo.errorString());

    const auto itens = InterpretarFormula(arquivo.Formula);
    if (!itens)
        return falha(Desfecho::Erro, QStringLiteral("a literal of the template has no \"]\""));
    arquivo.Itens = *itens;

    const std::unique_ptr<QTemporaryFile> linhas = arquivoDaExecucao(arquivo.Caminho);
    if (!linhas)
        return falha(Desfecho::Erro, QStringLiteral("no temporary file for the export"));
    ExecucaoExportacao execucao(conexao, arquivo, textos, *linhas);
    const bool todas = arquivo.Marcacoes == kTodasMarcacoes;
    for (const auto tipo : { TipoPessoaExportada::Funcionario, TipoPessoaExportada::Visitante }) {
        const qint32 esta
            = tipo == TipoPessoaExportada::Funcionario ? kExportaFuncionarios : kExportaVisitantes;
        if (arquivo.PessoasExportar != esta && arquivo.PessoasExportar != kExportaAmbos)
            continue;
        const ErroBanco e = todas ? execucao.Todas(tipo, desde, ate)
                                  : execucao.PrimeirasEUltimas(tipo, desde, ate);
        if (!e.ok())
            return falha(Desfecho::Erro, e.mensagem);
    }
    if (!anexar(alvo, *linhas))
        return falha(Desfecho::Erro, alvo.errorString());
    alvo.close();
    const qint32 n = execucao.linhas();
    return { n > 0 ? Desfecho::Exportado : Desfecho::NadaExportado, n, {} };
}
