#include "motor/CExportaBilhete.h"

#include "ArquivoExportacao.h"
#include "ArquivosMonitor.h"
#include "BancosAbertos.h"
#include "LayoutCronvel.h"
#include "LimiteArquivos.h"
#include "ProgramFolder.h"
#include "cCriptaDecripta.h"
#include "modInternacional.h"
#include "motor/EventosZarvo.h"
#include "terminal/CZarvo.h"
#include "terminal/IPessoaOnline.h"
#include <DadosFuncao.h>

#include <Conexao.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kCaminhoNaoAbsoluto = 2960;
constexpr qint32 kArquivoNaoGravado = 2962;
constexpr qint32 kArquivoDoMonitor = 2965;

constexpr qint32 kEntrada = 10;
constexpr qint32 kSaida = 11;

struct Escrita
{
    int codigo = 0; // errno of the failure; 0: the line is in the file
    // Part of the line may be in the file: it could not be taken back (a
    // program wrote after it), or the file's close failed after the write.
    bool parteFicou = false;
    // The line was held back before its write: nothing was written.
    bool retida = false;
};

// Appends the line in one write, whole or not at all as far as this
// program can tell: a file-size limit would take only its head, so a line
// that would cross the limit is not begun; a head that a full disk let in
// is cut off again, unless another program (another station on a shared
// folder) has written after it. anotar, given the file's size, runs just
// before the write and may hold it back.
Escrita anexar(const QString &caminho, const QByteArray &linha,
    const std::function<bool(qint64 tamanho)> &anotar)
{
    const QByteArray nome = QFile::encodeName(caminho);
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return { errno };
    struct stat antes
    {
    };
    if (::fstat(fd, &antes) != 0) {
        const int codigo = errno;
        ::close(fd);
        return { codigo };
    }
    const qint64 limite = platform::LimiteTamanhoArquivo();
    if (limite > 0 && qint64(antes.st_size) + linha.size() > limite) {
        ::close(fd);
        return { EFBIG };
    }
    if (anotar && !anotar(qint64(antes.st_size))) {
        ::close(fd);
        return { 0, false, true };
    }
    qint64 escritos = 0;
    int codigo = 0;
    while (escritos < linha.size()) {
        const ssize_t n
            = ::write(fd, linha.constData() + escritos, size_t(linha.size() - escritos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            codigo = n < 0 ? errno : EIO;
            break;
        }
        escritos += n;
    }
    if (codigo == 0) {
        // A close that fails may have lost what the write took (a network
        // file system writes then): the line may be there or not.
        if (::close(fd) != 0)
            return { errno, true };
        return {};
    }
    bool parteFicou = false;
    if (escritos > 0) {
        struct stat depois
        {
        };
        parteFicou = !(::fstat(fd, &depois) == 0
            && qint64(depois.st_size) == qint64(antes.st_size) + escritos
            && ::ftruncate(fd, antes.st_size) == 0);
    }
    ::close(fd);
    return { codigo, parteFicou };
}

} // namespace

CExportaBilhete::CExportaBilhete(platform::database::Conexao &conexao, IConsoleZarvos &console)
    : m_conexao(conexao)
    , m_console(console)
{ }

std::optional<CExportaBilhete::Passagem> CExportaBilhete::PassagemDoZarvo(
    const CZarvo &zarvo, bool guardada)
{
    if (zarvo.Leitura().Leitor >= zarvo.Leitura().Pessoa.size())
        return std::nullopt;
    const auto pessoa
        = std::dynamic_pointer_cast<IPessoaOnline>(zarvo.Leitura().Pessoa[zarvo.Leitura().Leitor]);
    if (!pessoa)
        return std::nullopt;
    return Passagem { pessoa->CodPessoa(), pessoa->FuncaoAtiva(), pessoa->Destino(),
        pessoa->DataHoraBilhete(), zarvo.Configuracao().Numero, zarvo.Configuracao().Leitor1Local,
        guardada };
}

CExportaBilhete::Resultado CExportaBilhete::ExportaBilhete(bool isCripto)
{
    if (!objZarvo)
        return {};
    const std::optional<Passagem> passagem = PassagemDoZarvo(*objZarvo, objGuardada);
    if (!passagem)
        return {};
    return ExportaPassagem(*passagem, isCripto);
}

CExportaBilhete::Resultado CExportaBilhete::ExportaPassagem(
    const Passagem &passagem, bool isCripto, const AntesDaLinha &antesDaLinha)
{
    // The employee's own identifier, else the registration number; a
    // visitor's identifier. A Null stands for all zeros, but an empty
    // identifier means the person is not to be exported.
    LayoutCronvel::Dados dados;
    auto funcionario = m_conexao.consultar(
        QStringLiteral("SELECT IDExportacao, Matricula FROM Funcionarios WHERE COD_PESSOA = ?"),
        { passagem.codPessoa });
    if (!funcionario.ok())
        return { funcionario.erro(), {} };
    if (!funcionario.vazio()) {
        dados.idExportacao = funcionario.valor(QStringLiteral("IDExportacao"));
        dados.matricula = funcionario.valor(QStringLiteral("Matricula"));
    } else {
        auto visitante = m_conexao.consultar(
            QStringLiteral("SELECT IDExportacao FROM Visitantes WHERE COD_PESSOA = ?"),
            { passagem.codPessoa });
        if (!visitante.ok())
            return { visitante.erro(), {} };
        if (visitante.vazio())
            return {};
        dados.idExportacao = visitante.valor(QStringLiteral("IDExportacao"));
    }

    // Unlike the stored record, the exported one is an exit whenever the
    // person goes to the location of reader 1.
    qint32 tipo = passagem.funcaoAtiva;
    if (tipo == kSemFuncao)
        tipo = passagem.destino == passagem.leitor1Local ? kSaida : kEntrada;

    // A passage without its moment cannot be exported.
    dados.tipoMarcacao = tipo;
    dados.dataHora = passagem.dataHora;
    dados.numZarvo = passagem.numZarvo;
    const LayoutCronvel::Linha linhaCronvel
        = LayoutCronvel::Montar(LayoutCronvel::Regras::Automatica(), dados);
    if (!dados.dataHora.isValid() || !linhaCronvel.gravar)
        return {};

    ErroBanco erro;
    const std::optional<QString> caminho = arquivoExportacao(erro);
    if (!caminho)
        return { erro, {} };

    if (!QDir::isAbsolutePath(*caminho)) {
        naoExportado(modInternacional::CarregarTextoParametros(
                         kCaminhoNaoAbsoluto, { QStringLiteral("|1"), *caminho }),
            passagem);
        return {};
    }
    // A folder that is missing now (a share not mounted, a disk being
    // replaced) may come back: the line waits for it.
    const QFileInfo info(*caminho);
    if (!info.absoluteDir().exists())
        return { {}, QStringLiteral("the folder of the file %1 is missing now").arg(*caminho) };

    // A layout pointed at one of this program's journals or traces (chosen
    // before the file dialogs refused them) would have the export write
    // into what the monitor reads back.
    if (ArquivosMonitor::DoMonitor(*caminho, platform::database::arquivosDeBancosAbertos(),
            { platform::ProgramFolder::path(),
                qEnvironmentVariable(ArquivosMonitor::kVariavelPastaDiarios) })) {
        naoExportado(modInternacional::CarregarTextoParametros(
                         kArquivoDoMonitor, { QStringLiteral("|1"), *caminho }),
            passagem);
        return {};
    }

    const QByteArray linha = BytesLinhaExportacao(linhaCronvel.texto, isCripto, cCriptaDecripta());

    // One write of the whole line, so that a reader never sees half of it.
    std::function<bool(qint64)> anotar;
    if (antesDaLinha.anotar)
        anotar = [&](qint64 tamanho) {
            return antesDaLinha.anotar(*caminho, tamanho, linha);
        };
    const Escrita escrita = anexar(*caminho, linha, anotar);
    if (escrita.retida)
        return { {}, antesDaLinha.motivo };
    if (escrita.codigo == 0)
        return {};
    const QString razao = escrita.codigo == EFBIG && platform::LimiteTamanhoArquivo() > 0
        ? platform::TextoLimite()
        : QString::fromLocal8Bit(std::strerror(escrita.codigo));
    // Whatever the file's failure (full, past the limit, a failing disk, a
    // folder in its place, no right to write), the line waits whole and is
    // tried again: the installer mends the file, and no line is lost
    // meanwhile. Only a line of which part may be in the file is not
    // written again (it would stand there twice, the first torn).
    if (!escrita.parteFicou)
        return { {},
            QStringLiteral("the file %1 does not take lines now (%2)").arg(*caminho, razao) };
    naoExportado(modInternacional::CarregarTextoParametros(kArquivoNaoGravado,
                     { QStringLiteral("|1"), *caminho, QStringLiteral("|2"), razao }),
        passagem);
    return {};
}

std::optional<bool> CExportaBilhete::LinhaNoArquivo(
    const QString &arquivo, qint64 posicao, const QByteArray &linha)
{
    QFile f(arquivo);
    if (posicao < 0 || linha.isEmpty() || !f.open(QIODevice::ReadOnly) || f.size() < posicao
        || !f.seek(posicao))
        return std::nullopt;
    // Lines are appended whole: the line is one when it starts where the
    // file stood or right after the end of another line.
    const QByteArray depois = f.readAll();
    for (qsizetype i = depois.indexOf(linha); i >= 0; i = depois.indexOf(linha, i + 1))
        if (i == 0 || depois.at(i - 1) == '\n')
            return true;
    return false;
}

std::optional<QString> CExportaBilhete::arquivoExportacao(ErroBanco &erro)
{
    auto layout = m_conexao.consultar(
        QStringLiteral("SELECT Caminho FROM Arquivos WHERE Automatico = ? ORDER BY COD_ARQUIVO"),
        { 1 });
    if (!layout.ok()) {
        erro = layout.erro();
        return std::nullopt;
    }
    if (layout.vazio())
        return std::nullopt;
    // The terminal list only says whether the layout exports at all: once it
    // names any terminal, every terminal's passages are exported.
    auto zarvos = m_conexao.consultar(
        QStringLiteral("SELECT COUNT(*) AS n FROM ArquivosZarvos, Arquivos "
                       "WHERE ArquivosZarvos.COD_ARQUIVO = Arquivos.COD_ARQUIVO "
                       "AND Arquivos.Automatico = ?"),
        { 1 });
    if (!zarvos.ok()) {
        erro = zarvos.erro();
        return std::nullopt;
    }
    if (zarvos.vazio() || zarvos.inteiro(QStringLiteral("n")) == 0)
        return std::nullopt;
    return layout.texto(QStringLiteral("Caminho"));
}

void CExportaBilhete::naoExportado(const QString &texto, const Passagem &passagem)
{
    m_console.GravarDebug(texto);
    m_console.SetaStatus(texto, true);
    // The file is the installer's to mend and may hold part of the line:
    // the passage is not tried again, and the trace says which it was.
    m_console.GravarDebug(
        QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage of person %2 at "
                       "%3 is %4, its export line is lost")
            .arg(passagem.numZarvo)
            .arg(passagem.codPessoa)
            .arg(passagem.dataHora.toString(Qt::ISODateWithMs),
                passagem.guardada ? QStringLiteral("kept at this station")
                                  : QStringLiteral("stored")));
}
