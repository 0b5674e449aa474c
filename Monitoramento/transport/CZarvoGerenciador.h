#pragma once

#include "transport/CZarvoMensagens.h"
#include "transport/IZarvoConexao.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <array>
#include <memory>

// The command object of one terminal in the biometric maintenance window:
// the terminal's settings, what the terminal reported about itself, and its
// link (set by the connection manager once the terminal answered). Every send
// and receive goes through the wrappers below, which add the terminal's
// number; without a link they give false and touch nothing.
class ContextoTransporte;

class CZarvoGerenciador
{
public:
    explicit CZarvoGerenciador(ContextoTransporte &contexto);

    // Reported by the terminal.
    qint16 VersaoSuperior = 0; // major firmware level
    qint16 TipoBiometria = 0; // biometric type
    QString ModeloBio; // biometric model (carried, not used)
    bool VersaoZarvoAcesso = false; // firmware line 14, 18 or 19
    qint16 Byte49 = 0; // configuration byte 50; 1: 16-digit cards set

    // Settings.
    qint32 Numero = 0; // terminal number, sent with every frame
    QString Descricao;
    quint8 Tipo = 0; // terminal type (the biometric equipment code)
    quint8 Cartao = 0; // card reading kind 0, 1 or 2
    bool Habilita_16digitos = false;
    quint8 TipoLeitor = 0;
    quint8 SubTipoLeitor = 0;
    quint8 FuncaoLeitor1 = 0;
    quint8 FuncaoLeitor2 = 0;
    bool ExibirMensagensLeitor2 = false;
    bool TecladoLiberado = false;
    quint8 Acionamento1 = 0;
    quint8 AcionamentoTempo1 = 0;
    quint8 Acionamento2 = 0;
    quint8 AcionamentoTempo2 = 0;
    quint8 Revista = 0;
    double Master = 0; // master card number
    quint8 FuncaoDefault = 0;
    bool MasterLibera = false;
    bool AcessoNeg = false;
    quint8 Lista = 0;
    qint32 CodigoEmpresa = 0; // -1: none (sent as 65535)
    bool SenhaChk = false;
    quint8 Nivel = 0;
    quint8 NumDigitos = 0;
    qint32 DigitosVariaveis = 0;
    QString Fone; // dialled for modem links
    qint32 MeioComunicacao = 0; // 0 serial, 1 modem, 2 TCP library, 3 event library
    QDateTime VeraoInicio; // daylight-saving period; null: none
    QDateTime VeraoFim;
    bool Disk = false;
    bool Lumo = false;
    bool LumoTransTemplates = false;
    bool LumoRecepTemplates = false;
    bool LumoTransCad = false;
    bool LumoAceitaCad = false;
    bool RegistraFalhaDigital = false;
    QByteArray ListaSemDigitaisZarvoBio;
    bool BioDesabilitarIdentificacao = false;
    bool BioDesabilitarVerificacao = false;
    bool Conectado = false; // set by the window from the manager's events
    bool EcoaAsteriscos = false;

    static constexpr int HorariosColeta = 10;
    // Automatic collection times 1 to 10; another index raises ErroZarvo(9).
    QDateTime HorarioColetaAuto(qint32 indice) const;
    void setHorarioColetaAuto(qint32 indice, const QDateTime &horario);

    CZarvoMensagens &Mensagens() { return *m_mensagens; }
    const CZarvoMensagens &Mensagens() const { return *m_mensagens; }
    void setMensagens(std::shared_ptr<CZarvoMensagens> mensagens);

    void setConexaoZarvo(std::shared_ptr<IZarvoConexao> conexao) { m_conexao = std::move(conexao); }
    qint32 TempoColeta() const { return 5; }

    // Link wrappers; `protocolo` goes on only with ReceberENaoResponder.
    bool Enviar(QByteArray dados, qint32 comando, qint32 tamanho, qint32 protocolo = 0);
    bool EnviarDados(ZarvoBytes &dados, qint32 comando, qint32 tamanho, qint32 protocolo = 0);
    bool Receber(QByteArray &dados, qint32 comando, qint32 tamanho, qint32 protocolo = 0);
    bool ReceberBuffer(ZarvoBytes &dados, qint32 comando, qint32 tamanho, qint32 protocolo = 0);
    bool ReceberENaoResponder(
        QByteArray &dados, qint32 comando, qint32 tamanho, qint32 protocolo = 0);
    // Codes 0 to 255; another raises ErroZarvo(6) before anything is sent.
    bool EnviarResposta(qint16 codigo);

    // Capacities by type.
    bool IsPlus() const { return Tipo > 2; }
    bool IsBio() const { return Tipo == 8 || Tipo == 9; }
    qint16 MaxSirene() const { return IsPlus() ? 100 : 50; }
    qint16 MaxHorarios() const { return IsPlus() ? 100 : 50; }
    // Entries of the offline list for the card digits; at most 32767.
    qint16 MaxLista() const;

    // Copies the terminal configuration of another object of the same Plus
    // class and card kind; otherwise raises ErroZarvo(80040000h) and copies
    // nothing.
    void CopiarConfiguracao(const CZarvoGerenciador &origem);
    // "Zarvo <model> - <card kind> (<link>)".
    QString GetStringTipo() const;

    // --- Configuration, clock, messages and counters -----------------------
    // Frames built from the settings. A setting that does not fit its bytes
    // (company code outside -1 to 65535, DigitosVariaveis outside 0 to 65535,
    // a master card of more than 14 digits) raises ErroZarvo(6): the terminal
    // would otherwise get another value than the one configured.
    QByteArray GetBufferConfig() const; // 50 bytes, command 100
    QByteArray GetBufferHorarioDeVerao() const; // 10 bytes, command 113
    QByteArray GetBufferHorarioColetaAutomatica() const; // 20 bytes, command 116
    QByteArray GetBufferMensagens() const; // 416 bytes, command 106
    // The block (three tries, 200 ms after each), then by the terminal's
    // features the daylight-saving period, the collection times, the Lumo
    // network options, the list without fingerprint and the biometric modes;
    // their failures are warnings shown only when the block went out. True
    // when the block was sent.
    bool EnviarConfiguracao();
    bool EnviarMensagens();
    bool EnviarRelogio(const QDateTime &dataHora);
    bool RequisicaoContadores();
    // -1 when no answer came; else the answer's status (0 accepted), the
    // counters set only with 0.
    qint32 RespostaRequisicaoContadores(qint32 &contador1, qint32 &contador2, qint32 &contador3);
    // Counters of 0 to 99,999,999; another raises ErroZarvo(6).
    bool AtribuirContadores(qint32 contador1, qint32 contador2, qint32 contador3);
    qint32 RespostaAtribuicaoContadores();
    void InicializarMatrizCaracteresGrego();
    // Upper case, then the terminal's Greek display characters.
    QString MensagemParaGrego(const QString &texto) const;

    // --- Lumo user base (results: 0 done, 1-7 the terminal's, 101 no answer) -
    static constexpr qint16 LumoSemResposta = 101;
    static constexpr qint32 LumoFormatoCurto = 0; // 11-byte record (answer 244)
    static constexpr qint32 LumoFormatoComTemplate = 2; // 451-byte record (answer 242)
    qint16 Lumo_Inclui_Usuario(const QByteArray &registro);
    qint16 Lumo_Apaga_Usuario(qulonglong usuario, quint8 digitos);
    qint16 Lumo_Localiza_Primeiro(qint32 formato);
    // With pegarSoStatus only the pending result is collected (no frame).
    qint16 Lumo_Localiza_Proximo(qint32 formato, bool pegarSoStatus);
    qint16 Lumo_Localiza_Usuario(qulonglong usuario, quint8 digitos, qint32 formato);
    bool Lumo_Le_Template(QByteArray &registro, qint32 formato);
    // 0 with the count set, or 101 when nothing came.
    qint16 Lumo_Num_Usuarios(qint32 &usuarios);
    qint16 Lumo_Configura_Rede(bool transTemplates, bool recepTemplates, bool transCad);
    qint16 Lumo_Apaga_Base(const QString &senha);
    void Lumo_Mostra_Erro(bool estado) { m_mostraErroLumo = estado; }
    bool MostraErroLumo() const { return m_mostraErroLumo; }
    // The 8-byte number field: at least `digitos` digits, F-filled to 16
    // nibbles. More than 16 digits raise ErroZarvo(6).
    static QByteArray Lumo_Num_To_BCD(qulonglong numero, int digitos);
    // The number field of a record (byte 2 the digit count, digits from
    // byte 3); digitos is set to that count.
    static qulonglong Lumo_BCD_To_Num(const QByteArray &registro, quint8 &digitos);
    static QString Lumo_BCD_To_String(const QByteArray &registro);
    // The text of a result code ("" for 0 and unknown codes).
    static QString TextoResultadoLumo(qint16 resultado);

    // --- Biometric users, firmware and 16-digit cards -----------------------
    static constexpr qint32 BioTempoEsgotado = 254;
    // Sends the 17-byte request 120; false for an unknown code, an argument
    // of more than 16 bytes for code 60, or a failed send.
    bool Bio_Requisicao(qint32 codigo, const QByteArray &argumento);
    // Waits up to 5 s for answer 220 (17 bytes) or another answer (18 bytes,
    // status in byte 2): 1, 2, 4, 5, 6, 22, 250 as given; 0 for 0 and 254;
    // 254 for other values and when nothing came.
    qint32 Bio_Retorno_RequisicaoBuffer(ZarvoBytes &buffer, quint8 &comando);
    qint32 Bio_Num_Usuarios(qint32 &usuarios);
    qint32 Bio_Requisicao_Lista(quint8 &pacoteAtual, quint8 &totalPacotes, quint16 &bytesReceber);
    qint32 Bio_Requisicao_Usuario();
    qint32 Bio_Requisicao_EnvioUsuario();
    qint32 Bio_Requisicao_Apaga_Usuario();
    bool Bio_Recebe_Lista(quint16 tamanho, QByteArray &lista);
    bool Bio_Recebe_UsuarioBuffer(ZarvoBytes &buffer, quint16 tamanho);
    struct UsuarioBio
    {
        QByteArray master, usuario, senha, template1, template2, dataHora;
    };
    bool Bio_Recebe_Usuario(UsuarioBio &u);
    quint8 ComandoEnvio() const { return VersaoSuperior < 5 ? 121 : 131; }
    bool Bio_Inclui_Usuario(const UsuarioBio &u);
    bool Bio_Configurar_Modos();
    bool EnviarPing();
    bool ReceberVersaoFW();
    void receberConfiguracaoByte49();
    static bool verificarTipo16Digitos(qint16 tipo) { return tipo >= 5 && tipo <= 8; }
    static bool verificarHabilita16Digitos(
        qint32 numero, qint16 versao, qint16 byteConfiguracao, qint16 tipo);
    bool verificarConfiguracao16Digitos() const;
    bool MontarBufferListaBio();
    // Size of one user record with templates from the last accepted answer
    // (472 or 876); 0 before.
    qint16 TamanhoUsuarioBio() const { return m_tamanhoUsuarioBio; }

private:
    bool enviarTresVezes(const QByteArray &dados, qint32 comando, qint32 tamanho, int esperaMs = 0);
    bool receberTresVezes(QByteArray &dados, qint32 comando, qint32 tamanho);
    void avisar(const QString &texto, bool erro = false) const;
    qint32 respostaContadores(QByteArray &resposta);
    qint16 EsperarResultadoLumo();
    qint16 comandoLumo(const QByteArray &dados, qint32 comando, qint32 tamanho, int esperaMs);
    void ExibirErroLumo(qint16 resultado) const;
    qint32 LerRespostaBio(QByteArray &resposta);
    QString modeloBio() const;
    bool linhaAcesso() const;
    void usuarioNovoPorModo(UsuarioBio &u, const QByteArray &registro) const;

    // The run the terminal belongs to: its clock and what the polling engine
    // learnt of the terminal.
    ContextoTransporte *m_contexto;
    std::shared_ptr<CZarvoMensagens> m_mensagens;
    std::shared_ptr<IZarvoConexao> m_conexao;
    std::array<QDateTime, HorariosColeta> m_horariosColeta;
    // Letters of Greek messages and the display characters sent instead.
    std::array<std::array<QChar, 2>, 13> m_grego {};
    bool m_mostraErroLumo = false;
    qint16 m_tamanhoUsuarioBio = 0;
};
