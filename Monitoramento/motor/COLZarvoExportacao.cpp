#include "motor/CExportaBilhete.h"
#include "motor/COLZarvo.h"
#include "motor/ContextoMotor.h"
#include "motor/GravadorRegistros.h"
#include "motor/LinhasRastro.h"
#include "terminal/CZarvo.h"
#include <DadosFuncao.h>

#include <Conexao.h>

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

// The export reads the database (the layout, the person's identifiers)
// before it writes its line in one write: a failure of the database leaves
// nothing written. One that passes (the connection lost, the server
// restarting, a lock) is worth trying again; any other (a query the
// database refuses) would fail the same way at every try. A file that
// cannot be written is the installer's to mend, is told to the operator as
// it happens, and may have taken part of the line: it is not tried again.
bool tentarDeNovo(const ErroBanco &erro)
{
    return !erro.ok() && erro.passageira();
}

} // namespace

ErroBanco COLZarvo::ExportarBilhete(CZarvo &zarvo)
{
    // A row the database did not take waits in the station's journal: the
    // trace says kept, never stored, for whoever looks for it.
    const bool guardada = m_contexto.Gravador().DestinoDaPassagem(zarvo.Configuracao().Numero)
        == LinhasRastro::DestinoPassagem::Guardada;
    const QString onde
        = guardada ? QStringLiteral("kept at this station") : QStringLiteral("stored");
    bool cripto = false;
    ErroBanco erro;
    if (CExportaBilhete *exportacao = exportador(cripto, erro)) {
        exportacao->objZarvo = &zarvo;
        exportacao->objGuardada = guardada;
        erro = exportacao->ExportaBilhete(cripto);
    }
    // The release is settled once the line is written (or is not to be),
    // not before, so that a run ending in between leaves it to the next
    // start; so is one whose export the database failed for a while.
    if (tentarDeNovo(erro)) {
        m_console->GravarDebug(
            QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage is %2, "
                           "its export line is not (%3); it is written once the database is back")
                .arg(zarvo.Configuracao().Numero)
                .arg(onde, erro.mensagem));
        m_contexto.Gravador().ExportacaoAdiada(zarvo.Configuracao().Numero);
        return erro;
    }
    if (!erro.ok())
        m_console->GravarDebug(
            QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage is %2, "
                           "its export line is lost: %3")
                .arg(zarvo.Configuracao().Numero)
                .arg(onde, erro.mensagem));
    m_contexto.Gravador().PassagemExportada(zarvo.Configuracao().Numero);
    return erro;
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
    bool cripto = false;
    ErroBanco erro;
    if (CExportaBilhete *exportacao = exportador(cripto, erro))
        erro = exportacao->ExportaPassagem(passagem, cripto);
    if (!erro.ok())
        m_console->GravarDebug(
            QStringLiteral("(ExportaBilheteAutomatico) (Zarvo: %1) ERRO: the passage of card %2 "
                           "released at %3 was not exported: %4; %5")
                .arg(liberacao.numZarvo)
                .arg(liberacao.cartao, liberacao.momento.toString(Qt::ISODateWithMs), erro.mensagem,
                    tentarDeNovo(erro) ? QStringLiteral("it is written once the database is back")
                                       : QStringLiteral("its line is lost")));
    if (zarvo)
        m_console->PassagemGravada(*zarvo);
    return !tentarDeNovo(erro);
}
