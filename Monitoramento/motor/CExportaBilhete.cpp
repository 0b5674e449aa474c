#include "motor/CExportaBilhete.h"

#include "ArquivoExportacao.h"
#include "LayoutCronvel.h"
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

using platform::database::ErroBanco;

namespace {

constexpr qint32 kCaminhoNaoAbsoluto = 2960;
constexpr qint32 kPastaInexistente = 2961;
constexpr qint32 kArquivoNaoGravado = 2962;

constexpr qint32 kEntrada = 10;
constexpr qint32 kSaida = 11;

} // namespace

CExportaBilhete::CExportaBilhete(platform::database::Conexao &conexao, IConsoleZarvos &console)
    : m_conexao(conexao)
    , m_console(console)
{ }

ErroBanco CExportaBilhete::ExportaBilhete(bool isCripto)
{
    if (!objZarvo || objZarvo->Leitura().Leitor >= objZarvo->Leitura().Pessoa.size())
        return {};
    const auto pessoa = std::dynamic_pointer_cast<IPessoaOnline>(
        objZarvo->Leitura().Pessoa[objZarvo->Leitura().Leitor]);
    if (!pessoa)
        return {};
    return ExportaPassagem(
        { pessoa->CodPessoa(), pessoa->FuncaoAtiva(), pessoa->Destino(), pessoa->DataHoraBilhete(),
            objZarvo->Configuracao().Numero, objZarvo->Configuracao().Leitor1Local, objGuardada },
        isCripto);
}

ErroBanco CExportaBilhete::ExportaPassagem(const Passagem &passagem, bool isCripto)
{
    // The employee's own identifier, else the registration number; a
    // visitor's identifier. A Null stands for all zeros, but an empty
    // identifier means the person is not to be exported.
    LayoutCronvel::Dados dados;
    auto funcionario = m_conexao.consultar(
        QStringLiteral("SELECT IDExportacao, Matricula FROM Funcionarios WHERE COD_PESSOA = ?"),
        { passagem.codPessoa });
    if (!funcionario.ok())
        return funcionario.erro();
    if (!funcionario.vazio()) {
        dados.idExportacao = funcionario.valor(QStringLiteral("IDExportacao"));
        dados.matricula = funcionario.valor(QStringLiteral("Matricula"));
    } else {
        auto visitante = m_conexao.consultar(
            QStringLiteral("SELECT IDExportacao FROM Visitantes WHERE COD_PESSOA = ?"),
            { passagem.codPessoa });
        if (!visitante.ok())
            return visitante.erro();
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
        return erro;

    if (!QDir::isAbsolutePath(*caminho)) {
        naoExportado(modInternacional::CarregarTextoParametros(
                         kCaminhoNaoAbsoluto, { QStringLiteral("|1"), *caminho }),
            passagem);
        return {};
    }
    const QFileInfo info(*caminho);
    if (!info.absoluteDir().exists()) {
        naoExportado(modInternacional::CarregarTextoParametros(
                         kPastaInexistente, { QStringLiteral("|1"), *caminho }),
            passagem);
        return {};
    }

    const QByteArray linha = BytesLinhaExportacao(linhaCronvel.texto, isCripto, cCriptaDecripta());

    // One write of the whole line, so that a reader never sees half of it.
    QFile arquivo(*caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append)
        || arquivo.write(linha) != linha.size() || !arquivo.flush()) {
        naoExportado(
            modInternacional::CarregarTextoParametros(kArquivoNaoGravado,
                { QStringLiteral("|1"), *caminho, QStringLiteral("|2"), arquivo.errorString() }),
            passagem);
        return {};
    }
    arquivo.close();
    return {};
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
