#pragma once

#include "IBiometriaVestrel.h"
#include "biometria/CZarvoBioDadosUsuario.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CGerenteConexao;
class ContextoTransporte;
class CSecurityPolicy;
class CZarvoGerenciador;

// What the worker needs of the maintenance window that owns it: the holder's
// name of a user number, the operation buttons, and the failed-users list
// (filled, then shown modally: the step waits until the operator closes it).
class IJanelaManutencaoBio
{
public:
    virtual ~IJanelaManutencaoBio() = default;
    virtual QString ConsultaNomeUsuario(const QString &numero) = 0;
    virtual void setNomeUsuario(const QString &nome) = 0;
    virtual void setBotoesHabilitados(bool habilitados) = 0;
    virtual void ExibirUsuariosFalharam(const QStringList &linhas) = 0;
};

// The worker behind the biometric maintenance window: for one terminal it
// counts, lists, fetches, sends and deletes the users of the biometric board,
// one step per 10 ms tick, and reports only through its signals. Every
// operation ends with one closing signal (or a failure and/or cancellation),
// after which the worker is idle with its answer flags and counters cleared.
// Window thread only; steps never overlap.
class CZarvoBioManutencao : public QObject
{
    Q_OBJECT

public:
    enum EstadoManutencaoBio : qint32 {
        estAguardarConexao = 0,
        estReceberNumUsuarios = 1,
        estEnviarUsuario = 2,
        estExcluirUsuario = 3,
        estAguardarExclusao = 4,
        estIniciarLista = 5,
        estSolicitarLista = 6,
        estReceberLista = 7,
        estSolicitarUsuario = 8,
        estReceberUsuario = 9,
        estAguardarResposta = 10,
        estOcioso = 11,
    };

    // Failures of the starts (ErroZarvo with source "CZarvoBioManutencao").
    static constexpr qint32 ErroSemZarvo = qint32(0x80040001u);
    static constexpr qint32 ErroNaoConectado = qint32(0x80040002u);
    static constexpr qint32 ErroOcupado = qint32(0x80040003u);
    // A start whose queue (or received list) does not exist.
    static constexpr qint32 ErroFilaVazia = qint32(0x80040004u);

    struct ModeloComunicacao
    {
        quint8 modelo = 0; // packet model of the builder
        quint8 comandoRequisicao = 0;
        quint8 comandoResposta = 0;
    };

    // The builder defaults to ours; a test may hand another.
    CZarvoBioManutencao(ContextoTransporte &contexto, IJanelaManutencaoBio *janela,
        std::unique_ptr<IBiometriaVestrel> construtor = {}, QObject *parent = nullptr);
    ~CZarvoBioManutencao() override;

    void setCancelar(bool);
    std::shared_ptr<CZarvoGerenciador> Zarvo() const { return m_zarvo; }
    void setZarvo(std::shared_ptr<CZarvoGerenciador> zarvo);
    qint32 TimeoutConexaoTCPIP() const { return m_timeoutTcp; }
    void setTimeoutConexaoTCPIP(qint32 segundos);
    // The audit trail; without one nothing is audited.
    void setPolitica(CSecurityPolicy *politica) { m_politica = politica; }

    bool IsBusy() const { return m_estado != estAguardarConexao && m_estado != estOcioso; }
    bool IsConnected() const { return m_estado != estAguardarConexao; }
    qint32 NumUsuarios() const { return m_numUsuarios; }
    // Items from 1; another index raises ErroZarvo(9).
    QString NumDoUsuario(qint32 i) const;
    qint32 EstadoOperacao() const { return m_estado; }
    void setEstadoOperacao(qint32 estado) { m_estado = estado; }
    qint32 LimiteSemProgresso() const { return m_limiteSemProgresso; }
    qint32 ProgressoAtual() const { return m_progressoAtual; }
    qint32 ProgressoTotal() const { return m_progressoTotal; }
    bool TimerAtivo() const { return m_timer.isActive(); }

    void AdicionarUsuarioReceber(const QString &texto);
    void AdicionarUsuarioEnviar(const QString &master, const QString &numeroUsuario,
        const QString &senha, const QString &template1, const QString &template2,
        const QString &dataHora);
    void AdicionarUsuarioExcluir(const QString &texto);

    void StartAguardarConexao();
    void StartReceberNumUsuarios();
    void StartReceberListaUsuarios();
    void StartReceberUsuarios();
    void StartReceberTodosUsuarios();
    void StartExcluirUsuarios();
    void StartEnviarUsuarios();
    void CancelarExcluirLocal();

    void CheckZarvo() const;
    void CheckConnected() const;
    void CheckBusy() const;
    bool CheckmcolLista() const { return !m_lista.has_value(); }
    void SetOperacaoOK() { MarcarOperacao(); }

    static void ConsertarTemplateLight(QString &template1, QString &template2);
    // 512 hexadecimal digits (or more) become their 256 bytes; anything
    // else passes unchanged.
    static QString HexParaTemplateSagem(const QString &texto);
    static QString NumeroUsuarioSagem(const QString &s);
    static QString BytesParaTexto(const QByteArray &bytes);
    // The packet model and commands of a terminal with this firmware level,
    // biometric type and board model text.
    static ModeloComunicacao DefinirModeloComunicacao(
        qint16 versaoSuperior, qint16 tipoBiometria, const QString &modeloPlaca);
    // The two templates of a user as they go to this terminal; nullopt when
    // a conversion failed (the user is then not sent).
    std::optional<std::pair<QByteArray, QByteArray>> TemplatesParaEnvio(
        const CZarvoBioDadosUsuario &u, const ModeloComunicacao &m) const;
    // The user numbers of one list packet.
    QStringList NumerosDaLista(const QByteArray &pacote) const;

    // Blocking count outside the state machine; 0 when none came.
    qint16 receberQuantidadeUsuariosZarvo();

    // One step, as the timer runs it; tests may call it directly.
    void mTimer_Timer();

signals:
    void OnConectado();
    void OnNumeroUsuariosRecebido();
    void OnListaUsuariosRecebida();
    void OnProgresso(qint32 atual, qint32 total);
    void OnUsuarioRecebido(const QString &master, const QString &cartao, const QString &senha,
        const QString &template1, const QString &template2, const QString &dataHora,
        const QString &tabela);
    void OnUsuariosRecebidos();
    void OnUsuarioExcluido(const QString &texto);
    void OnUsuariosExcluidos();
    void OnUsuarioEnviado(const QString &texto);
    void OnUsuariosEnviados();
    void OnOperacaoFalhou();
    void OnCancelado();
    void OnBaseCheia();

private:
    void mConector_StatusChanged(qint32 numero, qint32 status);
    void iniciar(EstadoManutencaoBio estado);
    // The three checks of a start, then progress 0 of total() (which may
    // refuse the start in its turn) and the operation's first state.
    void iniciarOperacao(EstadoManutencaoBio estado, const std::function<qint32()> &total);
    void encerrar(); // idle, timer off, answer flags and counters cleared
    void cancelar(); // the cancellation a step carries out
    void PularUsuarioExcluir();
    void ExibirUsuariosFalharam();
    void MarcarOperacao();
    void AvancarProgresso();
    void Esperar(int ms);
    void Pausar(int ms);
    // Sends a built packet with the terminal's own request command.
    bool enviar(QByteArray pacote, const ModeloComunicacao &m);
    qint32 resposta(quint8 comandoResposta, QByteArray &dados);
    bool trintaSegundosDesdeRequisicao() const;
    // The board is still working on the request: it is asked again after the
    // pause, and after more such answers than allowed and 30 s since the
    // request the operation fails.
    void aindaTrabalhando(int respostasPermitidas, int pausaMs);
    // The user list cannot be read: the operation fails and is cancelled.
    void listaFalhou(const QString &motivo);
    QString modeloPlaca() const;
    bool linhaAcesso() const;

    void passoReceberNumUsuarios(const ModeloComunicacao &m);
    void ReceberNumeroUsuarios(const ModeloComunicacao &m);
    void passoEnviarUsuario(const ModeloComunicacao &m);
    void passoExcluirUsuario(const ModeloComunicacao &m);
    void passoAguardarExclusao(const ModeloComunicacao &m);
    void passoSolicitarLista(const ModeloComunicacao &m);
    void passoReceberLista();
    void passoSolicitarUsuario(const ModeloComunicacao &m);
    void passoReceberUsuario(const ModeloComunicacao &m);
    void passoAguardarResposta(const ModeloComunicacao &m);
    void respostaLista(const ModeloComunicacao &m);
    void respostaUsuario(const ModeloComunicacao &m);
    void respostaEnvio(const ModeloComunicacao &m);
    void enviadoOuRecusado(bool aceito);

    ContextoTransporte &m_contexto;
    IJanelaManutencaoBio *m_janela;
    std::unique_ptr<IBiometriaVestrel> m_construtor;
    std::unique_ptr<CGerenteConexao> m_conector;
    CSecurityPolicy *m_politica = nullptr;
    QTimer m_timer;
    std::shared_ptr<CZarvoGerenciador> m_zarvo;

    std::optional<QStringList> m_lista, m_receber, m_excluir, m_falharam;
    std::optional<std::vector<CZarvoBioDadosUsuario>> m_enviar;
    QString m_usuarioExcluido;
    QString m_usuarioEnviado;
    bool m_cancelar = false;
    qint64 m_ultimoProgresso = 0; // monotonic tick, ms
    bool m_conectando = false;
    qint32 m_estado = estAguardarConexao;
    qint32 m_numUsuarios = 0;
    qint32 m_progressoAtual = 0;
    qint32 m_progressoTotal = 0;
    quint8 m_numeroPacote = 0;
    quint8 m_ultimoPacote = 0;
    quint16 m_tamanhoPacote = 0;
    quint16 m_tamanhoTemplate = 0;
    qint32 m_limiteSemProgresso = 0; // seconds
    qint32 m_timeoutTcp = 0;
    qint16 m_tentativas = 0;
    bool m_respostaLista = false;
    bool m_respostaUsuario = false;
    bool m_respostaEnvio = false;
    qint64 m_requisicao = 0; // monotonic tick of the last request
    bool m_noPasso = false;
};
