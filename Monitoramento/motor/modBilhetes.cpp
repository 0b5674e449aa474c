/*
 * Builds the Bilhetes row of a passage and stores it in one transaction. GravarBilhete takes the
 * person at the current reader, makes the row with Linha and TipoBilhete and hands it to
 * GravarLinha, which runs Inserir and then either cleans up the pending passages or logs the
 * failure. GravarBilheteTipo takes the kind from its caller and goes straight to Inserir. In the
 * ResultadoBilhete that comes back, gravado speaks for the row alone, while erro may also come
 * from the cleanup after it.
 */
#include "motor/modBilhetes.h"

#include "ArquivosMonitor.h"
#include "CSecurityPolicy.h"
#include "ProgramFolder.h"
#include "Transacao.h"
#include "comum/modGlobalTabelas.h"
#include "motor/ContextoMotor.h"
#include "terminal/CZarvo.h"
#include "terminal/IPessoaOnline.h"
#include "transport/RelogioZarvo.h"
#include <DadosFuncao.h>

#include <shared/OrdemBilhete.h>
#include <shared/modDataBaseFalhas.h>

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcBilhetes, "portaris.mon.bilhetes")

using namespace platform::database;

namespace modBilhetes {

namespace {

// Linha stores this destination as NULL and TipoBilhete reads it as an exit, so both must compare
// with the same value.
constexpr qint32 ForaDaArea = -1;

} // namespace

// The release identity is left empty, so a row built here skips the LiberacoesGravadas step of
// Inserir unless the caller fills it in.
LinhaBilhete Linha(const CZarvo &zarvo, const IPessoaOnline &pessoa, quint8 tipo)
{
    // Outside the controlled area is no location; the open direction (-2)
    // is kept as it is.
    return { pessoa.CodPessoa(),
        pessoa.Destino() == ForaDaArea ? QVariant() : QVariant(qint32(pessoa.Destino())), tipo,
        zarvo.Configuracao().Numero, pessoa.DataHoraBilhete(), {} };
}

ResultadoBilhete Inserir(Conexao &conexao, const LinhaBilhete &linha, int esperaMs,
    const std::function<void()> &antesDeConfirmar)
{
    ResultadoBilhete r;
    Transacao t(conexao);
    if (!t.ativa()) {
        r.erro = t.erro();
        return r;
    }
    // Set inside the transaction and before its first statement, so that the limit covers all of
    // them; 0 sets no limit.
    if (esperaMs > 0) {
        if (r.erro = conexao.limitarEsperaNaTransacao(esperaMs); !r.erro.ok())
            return r;
    }
    if (!linha.liberacao.isEmpty()) {
        // The release's identity first: a second row of one release finds
        // it there and writes nothing, whichever run or road comes to it.
        const Execucao e = conexao.executar(
            QStringLiteral("INSERT INTO LiberacoesGravadas (Liberacao, NumZarvo, DataHora) VALUES "
                           "(?, ?, ?) ON CONFLICT (Liberacao) DO NOTHING"),
            { linha.liberacao, qint32(linha.numZarvo), linha.dataHora });
        if (!e.ok()) {
            r.erro = e.erro;
            return r;
        }
        // No row affected means that the release was there already. The result is then gravado and
        // repetido together, with ordem still 0, and only if the commit succeeds.
        if (e.linhasAfetadas == 0) {
            r.erro = t.confirmar();
            r.gravado = r.repetido = r.erro.ok();
            return r;
        }
    }
    // Taken after the duplicate check, so a repeated release asks for no number, and inside the
    // transaction that inserts the row using it.
    const ResultadoBanco<qint32> ordem = OrdemBilhete::Proxima(conexao, linha.codPessoa);
    if (!ordem.ok()) {
        r.erro = ordem.erro();
        return r;
    }
    r.erro = conexao
                 .executar(QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, "
                                          "NumZarvo, DataHora, Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
                     { linha.codPessoa, linha.local, qint32(linha.tipo), qint32(linha.numZarvo),
                         linha.dataHora, *ordem })
                 .erro;
    // Not reached for a repeated release or after a failed insert.
    if (r.erro.ok() && antesDeConfirmar)
        antesDeConfirmar();
    if (r.erro.ok())
        r.erro = t.confirmar();
    r.gravado = r.erro.ok();
    // The number is reported only after the commit; a row that was not kept leaves ordem at 0.
    if (r.gravado)
        r.ordem = *ordem;
    return r;
}

void RegistrarFalha(ContextoMotor &contexto, qint32 codPessoa, const ErroBanco &erro)
{
    const QString linha = LinhaLog(contexto.Relogio().agora(), contexto.Sessao().Login,
        contexto.Sessao().Nome, codPessoa, contexto.Sessao().IPEstacao,
        modDataBase::ErroNumerado(contexto.Conexao().motor(), erro));
    qCWarning(lcBilhetes).noquote() << linha;
    QFile arquivo(platform::ProgramFolder::filePath(QLatin1String(ArquivosMonitor::kLog)));
    // The log is a last resort: its own failure goes to the trace, where
    // the line above went already.
    const QByteArray bytes = linha.toUtf8() + "\r\n";
    // The write may only fill the buffer, so a failure of the disk can first show in flush; the
    // length compared is that of the UTF-8 bytes, not of the characters.
    if (!arquivo.open(QIODevice::Append) || arquivo.write(bytes) != bytes.size()
        || !arquivo.flush())
        qCWarning(lcBilhetes).noquote()
            << "the line above is not in" << arquivo.fileName() << ":" << arquivo.errorString();
}

std::shared_ptr<IPessoaOnline> PessoaDoLeitor(const CZarvo &zarvo)
{
    // A reader number past the end of Pessoa gives null, as does an empty place or a person of
    // another class; callers report all three as semPessoa.
    if (zarvo.Leitura().Leitor >= zarvo.Leitura().Pessoa.size())
        return nullptr;
    return std::dynamic_pointer_cast<IPessoaOnline>(zarvo.Leitura().Pessoa[zarvo.Leitura().Leitor]);
}

quint8 TipoBilhete(const IPessoaOnline &pessoa)
{
    // A function key wins over the direction: key 3 on the way out gives 3, not 11. Without a key,
    // destination -1 gives 11 and any other, the open direction -2 included, gives 10.
    if (pessoa.FuncaoAtiva() != kSemFuncao)
        return pessoa.FuncaoAtiva();
    return pessoa.Destino() == ForaDaArea ? TipoSaida : TipoEntrada;
}

ResultadoBilhete GravarBilhete(ContextoMotor &contexto, CZarvo &zarvo, int esperaMs)
{
    const std::shared_ptr<IPessoaOnline> pessoa = PessoaDoLeitor(zarvo);
    if (!pessoa) {
        ResultadoBilhete r;
        r.semPessoa = true;
        return r;
    }
    return GravarLinha(contexto, Linha(zarvo, *pessoa, TipoBilhete(*pessoa)), esperaMs);
}

ResultadoBilhete GravarLinha(ContextoMotor &contexto, const LinhaBilhete &linha, int esperaMs,
    const std::function<void()> &antesDeConfirmar)
{
    Conexao &conexao = contexto.Conexao();
    ResultadoBilhete r = Inserir(conexao, linha, esperaMs, antesDeConfirmar);
    // A passing failure goes back unlogged, because the caller can still keep the row and store it
    // later.
    if (!r.gravado && r.erro.passageira())
        return r;
    // From here on an error no longer means that the row is missing: an unreadable setting or a
    // failed cleanup leaves gravado true and ok() false. A caller that stored again on ok() alone
    // would write the passage twice when it has no release identity.
    if (r.gravado && !r.repetido) {
        // The watched turn is done: the person's pending passages go.
        const std::optional<bool> monitora = contexto.Politica().MonitoraGiroCatraca();
        if (!monitora)
            r.erro = ErroBanco::outro(
                QStringLiteral("the setting MonitorarGiroCatraca cannot be read"));
        else if (*monitora && linha.codPessoa != 0)
            r.erro = modGlobal::LimparBilhetesTemp(conexao, linha.codPessoa, 0);
    }
    if (!r.ok())
        RegistrarFalha(contexto, linha.codPessoa, r.erro);
    return r;
}

ResultadoBilhete GravarBilheteTipo(
    ContextoMotor &contexto, CZarvo &zarvo, quint8 tipo, int esperaMs)
{
    const std::shared_ptr<IPessoaOnline> pessoa = PessoaDoLeitor(zarvo);
    if (!pessoa) {
        ResultadoBilhete r;
        r.semPessoa = true;
        return r;
    }
    return Inserir(contexto.Conexao(), Linha(zarvo, *pessoa, tipo), esperaMs);
}

QString LinhaLog(const QDateTime &momento, const QString &login, const QString &nome,
    qint32 codPessoa, const QString &ipEstacao, const modGlobal::Erro &erro)
{
    // One line per record: the engine's words may run over several.
    QString descricao = erro.descricao;
    static const QRegularExpression quebras(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    descricao.replace(quebras, QStringLiteral(" "));
    // Number 7 with the text "can't\r\n  open" becomes "7 cant open": the line break and the
    // blanks around it shrink to one blank, and apostrophes go because they delimit the fields of
    // the line.
    QString textoErro = QString::number(erro.numero) + QLatin1Char(' ') + descricao.trimmed();
    textoErro.remove(QLatin1Char('\''));
    return QStringLiteral("Evento = 'GravaBilhete', DataHora = '")
        + momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral("', Login = '")
        + login + QStringLiteral("', Nome = '") + nome + QStringLiteral("', Cod_Pessoa_Bilhete = '")
        + QString::number(codPessoa) + QStringLiteral("', IpEstacao = '") + ipEstacao
        + QStringLiteral("', Erro = '") + textoErro + QLatin1Char('\'');
}

} // namespace modBilhetes
