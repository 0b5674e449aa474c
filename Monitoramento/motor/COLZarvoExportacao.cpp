#include "motor/CExportaBilhete.h"
#include "motor/COLZarvo.h"
#include "motor/ContextoMotor.h"
#include "motor/GravadorRegistros.h"
#include "motor/LinhasRastro.h"
#include "terminal/CZarvo.h"
#include <DadosFuncao.h>

#include <Conexao.h>

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcExportacao, "portaris.mon.exportacao")

using platform::database::ErroBanco;

CExportaBilhete *COLZarvo::exportador(bool &cripto, ErroBanco &erro)
{
    auto &conexao = m_contexto.Conexao();
    auto layout = conexao.consultar(
        QStringLiteral("SELECT Automatico, TipoExportacao FROM Arquivos WHERE Automatico = ?"),
        { 1 });
    if (!layout.ok()) {
        erro = layout.erro();
        return nullptr;
    }
    if (layout.vazio()) {
        m_exportaBilhete.reset();
        return nullptr;
    }
    if (!m_exportaBilhete)
        m_exportaBilhete = std::make_unique<CExportaBilhete>(conexao, *m_console);
    constexpr qint64 kCronvelCripto = 3;
    cripto = !layout.nulo(QStringLiteral("TipoExportacao"))
        && layout.inteiro(QStringLiteral("TipoExportacao")) == kCronvelCripto;
    return m_exportaBilhete.get();
}

namespace {

QString ondeEsta(bool guardada)
{
    return guardada ? QStringLiteral("kept at this station") : QStringLiteral("stored");
}

} // namespace

CExportaBilhete::Resultado COLZarvo::exportar(
    qint64 liberacao, const CExportaBilhete::Passagem &passagem)
{
    GravadorRegistros &gravador = m_contexto.Gravador();
    if (gravador.Exportacoes().LinhaExportada(liberacao))
        return {};
    bool cripto = false;
    CExportaBilhete::Resultado r;
    CExportaBilhete::AntesDaLinha antes;
    if (liberacao != 0) {
        antes.anotar = [&](const QString &arquivo, qint64 posicao, const QByteArray &linha) {
            const bool notada
                = gravador.Exportacoes().AnotarExportacao(liberacao, arquivo, posicao, linha);
            if (notada)
                gravador.NotaDeExportacaoEscrita();
            return notada;
        };
        antes.motivo = QStringLiteral("the journal of releases does not take its note now");
    }
    if (CExportaBilhete *exportacao = exportador(cripto, r.erro))
        r = exportacao->ExportaPassagem(passagem, cripto, antes);
    if (!r.espera())
        gravador.Exportacoes().ExportacaoEscrita(liberacao);
    return r;
}

void COLZarvo::esperarExportacao(qint64 liberacao, const CExportaBilhete::Passagem &passagem,
    const CExportaBilhete::Resultado &r)
{
    // Refused just now, or queued behind lines that wait (r says nothing):
    // either way after every line before it.
    m_exportacoesPendentes.Acrescentar({ liberacao, passagem });
    if (!r.espera())
        return;
    const QString motivo = r.recusa.isEmpty()
        ? QStringLiteral("the database did not give its data (%1)").arg(r.erro.mensagem)
        : r.recusa;
    m_console->GravarDebug(
        QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage is %2, its export "
                       "line is not written yet: it waits (%3); person %4 at %5")
            .arg(QString::number(passagem.numZarvo), ondeEsta(passagem.guardada), motivo,
                QString::number(passagem.codPessoa),
                passagem.dataHora.toString(Qt::ISODateWithMs)));
    if (const auto aviso = m_exportacoesPendentes.Recusada(m_contexto.Relogio().tick(), motivo))
        avisoExportacao(*aviso, true);
}

void COLZarvo::avisoExportacao(const QString &aviso, bool recusa)
{
    // Said once as lines begin to wait and once as they are all written:
    // in the output (the service's journal), the trace and the status bar.
    if (recusa)
        qCWarning(lcExportacao).noquote() << aviso;
    else
        qCInfo(lcExportacao).noquote() << aviso;
    m_console->GravarDebug(aviso);
    m_console->SetaStatus(aviso, !recusa);
}

void COLZarvo::ExportarPendentes()
{
    const qint64 agora = m_contexto.Relogio().tick();
    if (!m_exportacoesPendentes.Devida(agora))
        return;
    for (int i = 0; i < ExportacoesPendentes::Lote && !m_exportacoesPendentes.Vazia(); ++i) {
        const ExportacoesPendentes::Pendente pendente = m_exportacoesPendentes.Primeira();
        const CExportaBilhete::Resultado r = exportar(pendente.liberacao, pendente.passagem);
        if (r.espera()) {
            (void)m_exportacoesPendentes.Recusada(
                agora, r.recusa.isEmpty() ? r.erro.mensagem : r.recusa);
            return;
        }
        if (!r.erro.ok())
            m_console->GravarDebug(
                QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage of "
                               "person %2 at %3 is %4, its export line is lost: %5")
                    .arg(pendente.passagem.numZarvo)
                    .arg(pendente.passagem.codPessoa)
                    .arg(pendente.passagem.dataHora.toString(Qt::ISODateWithMs),
                        ondeEsta(pendente.passagem.guardada), r.erro.mensagem));
        // Written first, then the release settled: a run that ends in
        // between writes the line again at the next start, never loses it.
        m_exportacoesPendentes.TirarPrimeira();
        m_contexto.Gravador().Exportacoes().ExportacaoFeita(pendente.liberacao);
    }
    if (const auto aviso = m_exportacoesPendentes.Alcancada())
        avisoExportacao(*aviso, false);
}

void COLZarvo::dizerExportacoesPerdidas()
{
    // A line whose release is in the journal's file is the next start's to
    // write (it finds the release's row by its identity); one whose release
    // the file never took lives in memory only and ends with the run. Each
    // is named, and the run ends as failed: lines are owed.
    GravadorRegistros &gravador = m_contexto.Gravador();
    qsizetype perdidas = 0;
    for (const ExportacoesPendentes::Pendente &p : m_exportacoesPendentes.Fila()) {
        if (p.liberacao != 0 && gravador.Exportacoes().LiberacaoNoDiario(p.liberacao)) {
            qCWarning(lcExportacao).noquote()
                << "waiting: the export line of the passage of person" << p.passagem.codPessoa
                << "at terminal" << p.passagem.numZarvo << "at"
                << p.passagem.dataHora.toString(Qt::ISODateWithMs) << "(the next start writes it)";
            continue;
        }
        ++perdidas;
        qCCritical(lcExportacao).noquote()
            << "lost: the export line of the passage of person" << p.passagem.codPessoa
            << "at terminal" << p.passagem.numZarvo << "at"
            << p.passagem.dataHora.toString(Qt::ISODateWithMs)
            << "(its release is not in the journal of releases)";
    }
    const qsizetype abertas = m_exportacoesPendentes.Tamanho() - perdidas;
    if (abertas > 0)
        qCWarning(lcExportacao).noquote()
            << abertas << "export lines wait at the end of the run: the next start writes them";
    if (perdidas > 0)
        qCCritical(lcExportacao).noquote()
            << perdidas
            << "export lines are lost at the end of the run: their releases are not in the "
               "journal of releases";
    gravador.Exportacoes().ContarExportacoesPerdidas(qint64(perdidas));
    gravador.Exportacoes().ContarExportacoesEsperando(qint64(abertas));
}

ErroBanco COLZarvo::ExportarBilhete(CZarvo &zarvo)
{
    const quint8 numZarvo = zarvo.Configuracao().Numero;
    // A row the database did not take waits in the station's journal: the
    // trace says kept, never stored, for whoever looks for it.
    const bool guardada = m_contexto.Gravador().DestinoDaPassagem(numZarvo)
        == LinhasRastro::DestinoPassagem::Guardada;
    const std::optional<CExportaBilhete::Passagem> passagem
        = CExportaBilhete::PassagemDoZarvo(zarvo, guardada);
    if (!passagem) {
        m_contexto.Gravador().PassagemExportada(numZarvo);
        return {};
    }
    // Lines wait: this one goes behind them, and they are tried now if
    // their time has come.
    if (!m_exportacoesPendentes.Vazia()) {
        esperarExportacao(m_contexto.Gravador().ExportacaoAdiada(numZarvo), *passagem, {});
        ExportarPendentes();
        return {};
    }
    const CExportaBilhete::Resultado r
        = exportar(m_contexto.Gravador().LiberacaoAExportar(numZarvo), *passagem);
    // The release is settled once the line is written (or is not to be),
    // not before, so that a run ending in between leaves it to the next
    // start; so is one whose line waits.
    if (r.espera()) {
        esperarExportacao(m_contexto.Gravador().ExportacaoAdiada(numZarvo), *passagem, r);
        return r.erro;
    }
    if (!r.erro.ok())
        m_console->GravarDebug(
            QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage is %2, "
                           "its export line is lost: %3")
                .arg(numZarvo)
                .arg(ondeEsta(guardada), r.erro.mensagem));
    m_contexto.Gravador().PassagemExportada(numZarvo);
    return r.erro;
}

bool COLZarvo::passagemDaLiberacao(
    const DiarioLiberacoes::Liberacao &liberacao, const QDateTime &momento, bool guardada)
{
    CZarvo *zarvo = ZarvoPorNumero(liberacao.numZarvo);
    // The journal keeps the record's values: the kind is the function key
    // when one was chosen, and the location is the destination (null:
    // outside the controlled area). Without its terminal in this run, the
    // location of reader 1 is taken for outside: the line is an exit when
    // the record is one.
    constexpr qint32 kForaDaArea = -1;
    constexpr qint32 kUltimaFuncao = 9;
    CExportaBilhete::Passagem passagem;
    passagem.codPessoa = liberacao.codPessoa;
    passagem.funcaoAtiva = liberacao.tipoBilhete >= 0 && liberacao.tipoBilhete <= kUltimaFuncao
        ? quint8(liberacao.tipoBilhete)
        : kSemFuncao;
    passagem.destino = liberacao.local.isNull() ? kForaDaArea : liberacao.local.toInt();
    passagem.dataHora = momento;
    passagem.numZarvo = liberacao.numZarvo;
    passagem.leitor1Local = zarvo ? zarvo->Configuracao().Leitor1Local : kForaDaArea;
    passagem.guardada = guardada;
    // Behind the lines that wait, or waiting itself: the release stays open
    // (the writer keeps it so on false) until the line is written.
    bool feita = false;
    if (!m_exportacoesPendentes.Vazia()) {
        esperarExportacao(liberacao.numero, passagem, {});
    } else {
        const CExportaBilhete::Resultado r = exportar(liberacao.numero, passagem);
        feita = !r.espera();
        if (!feita)
            esperarExportacao(liberacao.numero, passagem, r);
        else if (!r.erro.ok())
            m_console->GravarDebug(
                QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage of card "
                               "%2 released at %3 was not exported: %4; its line is lost")
                    .arg(liberacao.numZarvo)
                    .arg(liberacao.cartao, liberacao.momento.toString(Qt::ISODateWithMs),
                        r.erro.mensagem));
    }
    if (zarvo)
        m_console->PassagemGravada(*zarvo);
    return feita;
}
