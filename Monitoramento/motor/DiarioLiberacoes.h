#pragma once

#include "motor/PrazoLeitura.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ArquivoAnexo;

// The releases this station sent whose passage is not settled yet, kept in
// a file of the station: a release is written before it goes out to the
// terminal, and settled once its passage is stored or its door's time ran
// out without an opening.
//
// The door opens a moment after the release; the program may end in that
// moment (a stop, a kill, a lost database) or the terminal's link drop. The
// next run, or the same run once the link is back, reads the terminal's
// opening with the release still open here: it is that release's passage,
// not a forced door.
//
// The file holds one line per release, one per answer to its command, one
// per reported opening and one per settled release; a line cut short by a
// crash, or of a kind this version does not know, is ignored. It is written like the records'
// journal (ArquivoAnexo) and written anew, with the open releases only, now and then.
class DiarioLiberacoes
{
public:
    // How far behind a terminal's clock may run (PrazoLeitura).
    static constexpr qint64 AtrasoRelogioMinutoMs = PrazoLeitura::kAtrasoRelogioMinutoMs;
    static constexpr qint64 AtrasoRelogioSegundosMs = PrazoLeitura::kAtrasoRelogioSegundosMs;

    struct Liberacao
    {
        enum class Tipo { Porta, Catraca, Urna };
        // What the terminal's library said of the release's command.
        // Nenhuma: nothing noted (the run ended before its answer, or a
        // journal of a version that did not note it).
        enum class Resposta {
            Nenhuma,
            Confirmada, // acknowledged: the terminal carried it out
            SemResposta, // no answer in its time, the link still up
            Perdida, // the link was lost before any answer
            Recusada, // refused by the terminal
        };

        qint64 numero = 0; // given by registrar, in order
        // The release's own identity, unique across restarts and across the
        // stations that share a database (given by registrar when empty):
        // its passage's row carries it into LiberacoesGravadas, in the
        // row's transaction, and every road that comes to the release again
        // finds its row by it alone. Empty for a release an older version
        // journaled.
        QString identidade;
        Tipo tipo = Tipo::Porta;
        quint8 numZarvo = 0;
        quint8 leitor = 0;
        quint8 porta = 0; // the released door (1, 2); 0 for a turnstile or an urn
        QString cartao;
        qint32 sentido = 0;
        QDateTime momento; // when the release went out
        // The tick of this run's monotonic clock it went out at; none for a
        // release an earlier run journaled. Its time runs out on the tick
        // within the run that sent it, so that a step of the computer's clock
        // neither settles it early nor keeps it open. Never written to the
        // file: a tick means nothing to another run.
        std::optional<qint64> tick;
        qint64 janelaMs = 0; // how long after it the door may open for it
        // How far behind the computer's clock the terminal's may run: the
        // opening is stamped by the terminal (to the second, its clock set
        // to the second or to the minute).
        qint64 atrasoRelogioMs = AtrasoRelogioMinutoMs;
        // The passage's record: the person, the location (null: outside
        // the controlled area) and the record's kind.
        qint32 codPessoa = 0;
        QVariant local;
        qint32 tipoBilhete = 0;
        // The person's name, for the events of the release heard once its
        // access is over (its turn): the terminal's reader may hold someone
        // else then. Empty for a release an older version journaled.
        QString nome;
        // The released door has no sensor: the run records its passage once
        // the granted message is over, at the record's moment, with no
        // opening to wait for; a run that ends before leaves it to the next.
        bool semSensor = false;
        // The door stood open as the release went out: the run records its
        // passage at once, at the card's moment, without waiting for an
        // opening; a run that ends before leaves it to the next, as for a
        // door without a sensor.
        bool portaAberta = false;
        // Its passage needs no opening of the door: at the record's moment.
        bool semAbertura() const { return semSensor || portaAberta; }
        // The moment of the passage's row in Bilhetes: a door without a
        // sensor or standing open has it from its release; any other once a run is about to
        // write (or keep) the row (marcarBilhete). The row's key and the
        // release share it, so that whichever run or road comes to the
        // release again finds that row, whatever opening it hears.
        QDateTime momentoBilhete;
        // The terminal reported its opening (or turn) at this moment, before
        // the run that released it stored its passage; and the moment the
        // terminal stamped on it (the same, unless the clock check gave the
        // event the computer's time).
        QDateTime abertura;
        QDateTime aberturaTerminal;
        Resposta resposta = Resposta::Nenhuma;
        // The export line of its passage, noted before it is appended: the
        // export file, its size before the line, and the line's bytes. A run
        // that comes to the release again finds the line there, from that
        // size on, or knows it was never written. Empty: none noted.
        QString exportacaoArquivo;
        qint64 exportacaoPosicao = -1;
        QByteArray exportacaoLinha;
        bool exportacaoNotada() const { return exportacaoPosicao >= 0; }

        // The terminal had the release: it acknowledged it, or the run that
        // sent it ended before any answer (the frame had gone out). A door
        // without a sensor counts its passage only then: its access record
        // follows an acknowledged release, and nothing else tells that the
        // door opened.
        bool chegouAoTerminal() const
        {
            return resposta == Resposta::Nenhuma || resposta == Resposta::Confirmada;
        }

        // The moment the terminal stamped lies within the release's window:
        // from as far before the release as its clock may run behind, to a
        // second after the window.
        bool cobre(const QDateTime &quando) const;

        bool operator==(const Liberacao &) const = default;
    };

    // The settled lines after which the file is written anew.
    static constexpr int ConcluidasPorCompactacao = 2000;

    explicit DiarioLiberacoes(QString arquivo);
    ~DiarioLiberacoes();

    const QString &arquivo() const { return m_arquivo; }

    // Reads the releases an earlier run left open; false (erro()) when the
    // file is there and cannot be read.
    [[nodiscard]] bool carregar();

    // Every change below is written to the file first and made in memory
    // only once the file took its line. A line the file refuses leaves
    // memory as it was (the call answers false, erro() says why) and waits
    // to go in, in order, with the next line the file takes (or
    // escreverPendentes): its change is made then. A change of a kind that
    // waits already for the release is not asked twice.

    // Keeps the release (its number given, and its identity when it has
    // none) and returns its number. Kept in memory whether or not the file
    // takes its line: it goes out all the same, and the run settles it by
    // what it hears. One the file refused (linhaRecusada(), erro(),
    // noArquivo() false) is written with the next line the file takes.
    [[nodiscard]] qint64 registrar(Liberacao liberacao);
    // The file refused the last release's line.
    bool linhaRecusada() const { return m_linhaRecusada; }
    // The release's own line is in the file: a start after a kill knows it.
    bool noArquivo(qint64 numero) const;
    // The release had no passage, or its time is long past.
    bool concluir(qint64 numero);
    // The release's passage is stored. One whose opening the terminal
    // reported (marcarAbertura) is kept as passed until its time is long
    // past: a run that ends before the terminal has the answer to that report
    // leaves it to be reported again to the next run, which must know it for
    // the passage already stored, not a forced door.
    bool concluirComPassagem(qint64 numero);
    // A settlement of the release waits for the file: the run has settled
    // it, and no opening is its any more.
    bool concluindo(qint64 numero) const;
    // The terminal reported the release's opening: noted, so that a run
    // that ends before it stores the passage leaves it to the next. The
    // first opening noted stands.
    bool marcarAbertura(
        qint64 numero, const QDateTime &abertura, const QDateTime &aberturaTerminal = {});
    // The release's passage is about to be written (or kept) as a row of
    // that moment: noted before the row, so that a run that ends after the
    // row leaves its moment to the next. The first moment written stands.
    bool marcarBilhete(qint64 numero, const QDateTime &momento);
    // What the terminal's library said of the open release's command; the
    // first word stands.
    bool marcarResposta(qint64 numero, Liberacao::Resposta resposta);
    // The export line of the release's passage is about to be appended to
    // the file at that size: noted before the line (the latest stands).
    bool marcarExportacao(
        qint64 numero, const QString &arquivo, qint64 posicao, const QByteArray &linha);
    // The lines the file refused, written now if it takes them, oldest
    // first; false while it refuses them.
    bool escreverPendentes();
    // Lines wait for the file.
    bool temPendentes() const { return !m_pendentes.empty(); }
    // The open release as it will be once its marks that wait for the file
    // are in (what this run has heard of it: its opening, its row's
    // moment); nullopt when it is not open.
    std::optional<Liberacao> comoSera(qint64 numero) const;

    const std::map<qint64, Liberacao> &abertas() const { return m_abertas; }
    // The releases whose passage is stored from a reported opening, kept for
    // a repeat of that report (concluirComPassagem).
    const std::map<qint64, Liberacao> &passadas() const { return m_passadas; }
    // The newest open release of the terminal of that kind (and door) whose
    // window holds the moment; never the release numbered exceto.
    std::optional<Liberacao> daPassagem(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
        const QDateTime &momento, qint64 exceto = 0) const;

    // The passed release of the terminal of that kind (and door) whose
    // reported opening is this one: the terminal stamped it at the same
    // second.
    std::optional<Liberacao> daRepeticao(quint8 numZarvo, Liberacao::Tipo tipo, quint8 porta,
        const QDateTime &momento, const QDateTime &momentoTerminal) const;

    const QString &erro() const { return m_erro; }
    // The errno of the last write the file refused (0 since one went in).
    int codigoErro() const;
    // Why the file's room could not be made, when not for a full disk.
    const QString &falhaReserva() const;
    bool discoCheio() const;
    // The room the file gave on a full disk, taken again if the disk has it.
    void retomarReserva();
    // The bytes the file's room lacks.
    qint64 faltaReserva() const;
    void sincronizar();

private:
    enum class Mudanca { Registro, Resposta, Abertura, Bilhete, Exportacao, Conclusao };
    struct Pendente
    {
        qint64 numero = 0;
        Mudanca mudanca = Mudanca::Registro;
        QByteArray linha;
        // A mark: made on the open release once the line is in (a release
        // that is gone by then takes none).
        std::function<void(Liberacao &)> marcar;
        bool comPassagem = false; // a settlement: with its passage (concluirComPassagem)
    };
    bool pendente(qint64 numero, Mudanca mudanca) const;
    // The change's line behind those that wait, then every waiting line the
    // file takes; true once this change's line is in and made in memory.
    bool mudar(Pendente mudanca);
    // The change of a line the file took, made in memory.
    void aplicar(const Pendente &feito);
    // The settlement of the last release is the file's removal instead of
    // a line: true when the file went.
    bool removerNoFim(const Pendente &p);
    // The file written anew with what memory holds, which takes less room
    // than the lines it held: the releases whose own line waited are in it
    // then.
    [[nodiscard]] bool compactar();

    QString m_arquivo;
    std::unique_ptr<ArquivoAnexo> m_anexo;
    std::map<qint64, Liberacao> m_abertas;
    std::map<qint64, Liberacao> m_passadas;
    std::deque<Pendente> m_pendentes;
    qint64 m_ultimoNumero = 0;
    bool m_linhaRecusada = false;
    int m_concluidasNoArquivo = 0;
    QString m_erro;
};
