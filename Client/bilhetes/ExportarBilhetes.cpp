#include "ExportarBilhetes.h"

#include <cCriptaDecripta.h>

#include <Conexao.h>
#include <LeitorAdiante.h>
#include <Registros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <AnexoInteiro.h>
#include <EscritaInteira.h>
#include <LimiteArquivos.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::LeitorAdiante;
using platform::database::Registros;
namespace AnexoInteiro = platform::AnexoInteiro;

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
        const TextosExportacao &textos, platform::EscritaInteira &saida,
        const QFileDevice &arquivoSaida, QString nomeSaida)
        : m_conexao(conexao)
        , m_arquivo(arquivo)
        , m_textos(textos)
        , m_saida(saida)
        , m_arquivoSaida(arquivoSaida)
        , m_nomeSaida(std::move(nomeSaida))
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

    // The lines gathered last go to the run's file.
    [[nodiscard]] ErroBanco concluir() { return m_saida.concluir() ? ErroBanco() : erroEscrita(); }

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

    // The system's reason of the write the run's file refused.
    ErroBanco erroEscrita() const
    {
        QString motivo = m_saida.erro();
        if (const QString limite = platform::LimiteAlcancado(m_arquivoSaida.size());
            !limite.isEmpty())
            motivo += QStringLiteral(" (%1)").arg(limite);
        return ErroBanco::outro(QStringLiteral("the export's lines could not be kept in %1: %2")
                                    .arg(m_nomeSaida, motivo));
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
    platform::EscritaInteira &m_saida;
    const QFileDevice &m_arquivoSaida;
    QString m_nomeSaida;
    cCriptaDecripta m_cripta;
    qint32 m_sequencia = 0;
    qint32 m_linhas = 0;
};

ExportarBilhetes::Resultado falha(ExportarBilhetes::Desfecho d, const QString &detalhe)
{
    return { d, 0, detalhe };
}

// The run's own file: beside the target, so that a disk too full for the
// lines fails the run before the target is touched, without a name there (a
// kill leaves nothing behind); in the system's temporary folder when the
// target's folder takes no such file. Read and written without Qt's buffer,
// so that a write the system refuses is seen with its reason.
struct ArquivoDaExecucao
{
    std::unique_ptr<QTemporaryFile> comNome;
    QFile arquivo;
    QString onde;
};

bool abrirSemNome(ArquivoDaExecucao &e, const QString &pasta)
{
    const int fd = ::open(
        QFile::encodeName(pasta).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    e.onde = QStringLiteral("a file without a name in %1").arg(QDir::toNativeSeparators(pasta));
    if (e.arquivo.open(
            fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

bool abrirComNome(ArquivoDaExecucao &e, std::unique_ptr<QTemporaryFile> temporario)
{
    if (!temporario->open())
        return false;
    e.onde = QDir::toNativeSeparators(temporario->fileName());
    e.comNome = std::move(temporario);
    return e.arquivo.open(e.comNome->handle(), QIODevice::ReadWrite | QIODevice::Unbuffered,
        QFileDevice::DontCloseHandle);
}

std::unique_ptr<ArquivoDaExecucao> arquivoDaExecucao(const QString &caminho)
{
    const QFileInfo alvo(caminho);
    auto e = std::make_unique<ArquivoDaExecucao>();
    if (abrirSemNome(*e, alvo.absolutePath())
        || abrirComNome(*e,
            std::make_unique<QTemporaryFile>(
                alvo.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(alvo.fileName()))))
        || abrirComNome(*e, std::make_unique<QTemporaryFile>()))
        return e;
    return nullptr;
}

// Whether the target can take lines, made or changed in nothing: an
// existing file opened for appending, else its folder one this user may
// write in. Why not, with the file; empty when it can.
QString alvoAcessivel(const QString &caminho)
{
    QFile alvo(caminho);
    if (alvo.exists()) {
        if (alvo.open(QIODevice::WriteOnly | QIODevice::Append))
            return {};
        return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(caminho), alvo.errorString());
    }
    const QByteArray pasta = QFile::encodeName(QFileInfo(caminho).absolutePath());
    struct stat info
    {
    };
    if (::stat(pasta.constData(), &info) != 0)
        return QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(info.st_mode))
        return QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
    if (::access(pasta.constData(), W_OK | X_OK) != 0)
        return QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(caminho), QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Appends the run's lines to the target, noted beforehand, and syncs them;
// on a failure the target is cut back to what it held before, and removed
// when this run made it. The reason of the write that failed, with its
// file; empty when all went.
QString anexar(QFile &alvo, QFile &linhas, const QString &ondeLinhas)
{
    const QString nome = QDir::toNativeSeparators(alvo.fileName());
    const qint64 tamanhoAntes = alvo.size();
    QString falha;
    if (!linhas.seek(0))
        falha = QStringLiteral("%1: %2").arg(ondeLinhas, linhas.errorString());
    while (falha.isEmpty() && !linhas.atEnd()) {
        const QByteArray bloco = linhas.read(kBlocoCopia);
        if (bloco.isEmpty()) {
            falha = QStringLiteral("%1: %2").arg(ondeLinhas, linhas.errorString());
            break;
        }
        if (QString motivo
            = platform::EscritaInteira::escreverTudo(alvo, bloco.constData(), bloco.size());
            !motivo.isEmpty()) {
            const QString limite = platform::LimiteAlcancado(alvo.size());
            falha = limite.isEmpty() ? QStringLiteral("%1: %2").arg(nome, motivo)
                                     : QStringLiteral("%1: %2 (%3)").arg(nome, motivo, limite);
        }
    }
    if (falha.isEmpty())
        falha = AnexoInteiro::Concluir(alvo);
    if (falha.isEmpty())
        return {};
    // The note cuts the file back; without it the cut is tried here and the
    // note kept for the next run when it fails.
    if (const QString desfeito = AnexoInteiro::Desfazer(alvo.fileName()); !desfeito.isEmpty())
        falha += QStringLiteral("; and it could not be cut back to its %1 bytes: %2")
                     .arg(tamanhoAntes)
                     .arg(desfeito);
    return falha;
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
    // What an earlier run ended during its append left goes first, so that
    // this run's lines follow a whole line.
    if (const QString recusa = AnexoInteiro::Desfazer(arquivo.Caminho); !recusa.isEmpty())
        return falha(Desfecho::ArquivoNaoAberto, recusa);
    // Told before the run, but the file is made only once the lines are
    // ready: a run that fails or is ended leaves no file where none was.
    if (const QString recusa = alvoAcessivel(arquivo.Caminho); !recusa.isEmpty())
        return falha(Desfecho::ArquivoNaoAberto, recusa);

    const auto itens = InterpretarFormula(arquivo.Formula);
    if (!itens)
        return falha(Desfecho::Erro, QStringLiteral("a literal of the template has no \"]\""));
    arquivo.Itens = *itens;

    const std::unique_ptr<ArquivoDaExecucao> linhas = arquivoDaExecucao(arquivo.Caminho);
    if (!linhas)
        return falha(Desfecho::Erro, QStringLiteral("no temporary file for the export"));
    platform::EscritaInteira saida(linhas->arquivo);
    if (!saida.open(QIODevice::WriteOnly))
        return falha(Desfecho::Erro, QStringLiteral("no temporary file for the export"));
    ExecucaoExportacao execucao(conexao, arquivo, textos, saida, linhas->arquivo, linhas->onde);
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
    if (const ErroBanco e = execucao.concluir(); !e.ok())
        return falha(Desfecho::Erro, e.mensagem);

    QFile alvo(arquivo.Caminho);
    const bool existia = alvo.exists();
    if (const QString f
        = AnexoInteiro::Anotar(arquivo.Caminho, existia ? alvo.size() : 0, !existia);
        !f.isEmpty())
        return falha(Desfecho::ArquivoNaoAberto, f);
    if (!alvo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const QString motivo = QStringLiteral("%1: %2").arg(
            QDir::toNativeSeparators(arquivo.Caminho), alvo.errorString());
        (void)AnexoInteiro::Desfazer(arquivo.Caminho);
        return falha(Desfecho::ArquivoNaoAberto, motivo);
    }
    if (const QString f = anexar(alvo, linhas->arquivo, linhas->onde); !f.isEmpty())
        return falha(Desfecho::Erro, f);
    alvo.close();
    const qint32 n = execucao.linhas();
    return { n > 0 ? Desfecho::Exportado : Desfecho::NadaExportado, n, {} };
}
