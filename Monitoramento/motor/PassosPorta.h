#pragma once

#include <QString>
#include <QtGlobal>

class COLZarvo;
class CZarvo;
class ContextoMotor;
class IPessoaOnline;

// What follows a release until the passage is on record: the watch of a door
// with a sensor (43 to 49: opened, left open, forced, closed), the card urn
// (50 to 53), the turnstile's turn (54, 55), the green LED of the models that
// have one (77, 93), the time guard after a release (96) and the operator's
// manual tourniquet release (102 to 105). One step per state and visit,
// entered into the collection's step table by the constructor.
//
// A door opening, a turn and a collector's dropped card raise the access
// record (GravaBilhete) with the time of that event; a release the operator
// ordered (LiberarDireto) records nothing.
class PassosPorta
{
public:
    explicit PassosPorta(COLZarvo &colecao);
    PassosPorta(const PassosPorta &) = delete;
    PassosPorta &operator=(const PassosPorta &) = delete;

private:
    // The door a watch step works on (PortaAcionadaATM 1 or 2) with its
    // settings, and the reader that releases it: 1 when both readers share
    // it or reader 1 releases it, 2 when reader 2 does, else 0.
    struct Porta
    {
        quint8 numero = 0;
        quint8 leitor = 0;
        quint8 sensor = 0;
        quint8 rele = 0; // 1 or 2; 0 none to switch off
        quint8 tempoRele = 0;
        quint8 tempoAberta = 0;
        bool bip = false;
        bool compartilhada = false;
    };
    static Porta portaAcionada(const CZarvo &z);

    void esperaAbrirPorta(CZarvo &z); // 43
    void portaAbriu(CZarvo &z, const Porta &p, const QString &prefixo);
    // The opening read while the door waits for its release's is an earlier
    // release's door opening again (ReaberturasPorta): taken, and said.
    bool reabriuAntes(CZarvo &z, const Porta &p, const QString &prefixo);
    void adiarEvento(CZarvo &z, quint8 leitorAcesso);
    void esperaFecharPorta(CZarvo &z); // 44
    void desligaBipPortaFechada(CZarvo &z); // 45
    void mensagemArrombamento(CZarvo &z); // 46
    void ligaBipArrombamento(CZarvo &z); // 47
    void esperaFecharPortaBloqueada(CZarvo &z); // 48
    void portaFechou(CZarvo &z); // 49
    // The events 44 and 48 share: a card or code at a reader (a new access)
    // and a sensor of another door.
    void entradaDuranteEspera(CZarvo &z, qint32 entrada, const QString &prefixo, bool botao);
    // The sensor of the watched door changed (44 and 48): the event leaves
    // the queue; when the level is the closed one, PortaFechada and its
    // trace line. False while the door is still open.
    bool sensorFechou(CZarvo &z, const Porta &p, const QString &prefixo);
    // The keep-alive ping of the event library in 43, 44 and 48; true when
    // the visit was the ping's.
    bool manterLigacao(CZarvo &z, qint32 estado);

    void aguardaUrna(CZarvo &z); // 50
    void cartaoCaiuNaUrna(CZarvo &z);
    void bipCurtoUrna(CZarvo &z); // 51
    void liberaAcessoUrna(CZarvo &z); // 52
    void configuraSensoresUrna(CZarvo &z); // 53
    void esperaGiroCatraca(CZarvo &z); // 54
    void catracaGirou(CZarvo &z);
    // The turn was heard before the release under way went out: not its
    // turn. Taken (and true) then; the turnstile still waits for its own.
    bool girouAntesDaLiberacao(CZarvo &z, const QString &prefixo);
    void origemEDestinoDoGiro(CZarvo &z, IPessoaOnline &p);
    void fimDaEsperaDoGiro(CZarvo &z);
    void bipCurtoLiberaCatraca(CZarvo &z); // 55

    void ledVerdeLiberado(CZarvo &z); // 77
    void ledVerdeUrna(CZarvo &z); // 93
    void guardaLiberacao(CZarvo &z); // 96
    void torniqueteRele1(CZarvo &z); // 102
    void torniqueteRele2(CZarvo &z); // 103
    void torniqueteBip(CZarvo &z); // 104
    void torniqueteLed(CZarvo &z); // 105
    // The manual tourniquet steps: give up at the failure limit, else send;
    // false when the step gave up or the command failed (counted).
    bool passoTorniquete(CZarvo &z, bool (*enviar)(CZarvo &));

    // The record of the passage of the current reader's person and its
    // automatic export; a database error is the loop's to act on.
    void gravarBilhete(CZarvo &z);
    void baixaAutomatica(CZarvo &z);
    // "UPDATE Visitas SET PassouCartao = ..." for the visit of now.
    void marcarVisita(const IPessoaOnline &p, int passou);
    static void reabilitarLeitores(CZarvo &z);
    void debug(const QString &prefixo, qint32 texto);
    qint64 tick() const;

    COLZarvo &m_colecao;
    ContextoMotor &m_contexto;
};
