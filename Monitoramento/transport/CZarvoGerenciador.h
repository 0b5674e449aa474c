#pragma once

#include "CZarvoMensagens.h"
#include "IZarvoConexao.h"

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
class CZarvoGerenciador
{
public:
    CZarvoGerenciador();

    // Reported by the terminal.
    qint16 VersaoSuperior = 0;     // major firmware level
    qint16 TipoBiometria = 0;      // biometric type
    QString ModeloBio;             // biometric model (carried, not used)
    bool VersaoZarvoAcesso = false; // firmware line 14, 18 or 19
    qint16 Byte49 = 0;             // configuration byte 50; 1: 16-digit cards set

    // Settings.
    qint32 Numero = 0;             // terminal number, sent with every frame
    QString Descricao;
    quint8 Tipo = 0;               // terminal type (the biometric equipment code)
    quint8 Cartao = 0;             // card reading kind 0, 1 or 2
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
    double Master = 0;             // master card number
    quint8 FuncaoDefault = 0;
    bool MasterLibera = false;
    bool AcessoNeg = false;
    quint8 Lista = 0;
    qint32 CodigoEmpresa = 0;      // -1: none (sent as 65535)
    bool SenhaChk = false;
    quint8 Nivel = 0;
    quint8 NumDigitos = 0;
    qint32 DigitosVariaveis = 0;
    QString Fone;                  // dialled for modem links
    qint32 MeioComunicacao = 0;    // 0 serial, 1 modem, 2 TCP library, 3 event library
    QDateTime VeraoInicio;         // daylight-saving period; null: none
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
    bool Conectado = false;        // set by the window from the manager's events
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
    bool ReceberENaoResponder(QByteArray &dados, qint32 comando, qint32 tamanho, qint32 protocolo = 0);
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

private:
    std::shared_ptr<CZarvoMensagens> m_mensagens;
    std::shared_ptr<IZarvoConexao> m_conexao;
    std::array<QDateTime, HorariosColeta> m_horariosColeta;
};
