#pragma once

#include "IBiometriaVestrel.h"

// Our packet builder for the newer biometric boards (layouts in
// BiometriaVestrel.md). Stateless: one instance per terminal object is cheap.
class InterfaceBioVestrel : public IBiometriaVestrel
{
public:
    // Command byte every packet is named with, and the answer of the boards
    // of firmware 6 and later (models 3 to 6): 18 bytes, status at index 1.
    static constexpr quint8 ComandoPacote = 140;
    static constexpr quint8 ComandoResposta = 240;
    static constexpr int TamanhoResposta = 18;
    // The older boards (firmware below 6, models 0 to 2) take the same
    // packets as command 120 and answer 220: 17 bytes, status at index 0.
    static constexpr quint8 ComandoPacoteAntigo = 120;
    static constexpr quint8 ComandoRespostaAntigo = 220;
    static constexpr int TamanhoRespostaAntiga = 17;
    static constexpr int TamanhoUsuario = 16;

    // Models 0 to 2: the emulated boards of firmware below 6.
    static bool ModeloAntigo(int modelo)
    {
        return modelo >= ModeloEmuladoLight && modelo <= ModeloNaoEmulado;
    }

    // Operation byte (packet byte 0) of the packets that are not requests;
    // requests carry their request code (below 128) there.
    enum Operacao : quint8 {
        OpInclusao = 0x81,
        OpInclusao1Template = 0x82,
        OpListaUsuarios = 0x83,
        OpSolicitarTemplate = 0x84,
        OpExclusaoUsuario = 0x85,
        OpAjustes = 0x86,
    };

    // Board statuses in answer byte 1.
    enum Status : quint8 {
        StatusNenhum = 0,
        StatusFeito = 1,
        StatusRecusado = 2,
        StatusUsuarioExiste = 4,
        StatusBaseCheia = 6,
    };

    QByteArray MontarInclusao(int modelo, const QString &usuario, const QByteArray &templateA,
        const QByteArray &templateB, quint8 &comando) override;
    QByteArray MontarInclusao1Template(
        int modelo, const QString &usuario, const QByteArray &templateA, quint8 &comando) override;
    QByteArray MontarRequisicao(int modelo, int codigoRequisicao, quint8 &comando) override;
    QByteArray MontarSolicitarListaUsuarios(int modelo, int indicePacote, quint8 &comando) override;
    QByteArray MontarSolicitarTemplate(
        int modelo, const QString &usuario, quint8 &comando) override;
    QByteArray MontarExclusaoUsuario(int modelo, const QString &usuario, quint8 &comando) override;
    QByteArray MontarAjustesBiometricos(
        int modelo, const QByteArray &ajustes, quint8 &comando) override;

    QString TratarRespostaModeloPlaca(int modelo, const QByteArray &resposta) override;
    quint16 TrataNumeroUsuarios(int modelo, const QByteArray &resposta) override;
    quint8 TratarRespostaListaUsuarios(int modelo, const QByteArray &resposta, quint8 &numeroPacote,
        quint8 &quantidadePacotes, quint16 &tamanhoPacote) override;
    quint8 TratarRespostaTemplate(
        int modelo, const QByteArray &resposta, quint16 &tamanhoTemplate) override;
    void TratarTemplatesRecebidos(int modelo, const QByteArray &registro, QString &usuario,
        QByteArray &template1, QByteArray &template2) override;

    // Shared with the simulated board, which reads what the builder writes.
    static QByteArray CampoUsuario(const QString &usuario);
    static QString LerCampoUsuario(const QByteArray &campo);
    static QByteArray RegistroUsuario(
        const QString &usuario, const QByteArray &templateA, const QByteArray *templateB);
    static quint8 StatusResposta(const QByteArray &resposta);
    // The status of an answer in the form of the model's boards.
    static quint8 StatusResposta(int modelo, const QByteArray &resposta);
    static QByteArray Resposta(quint8 operacao, quint8 status, const QByteArray &dados = {});
    // An answer of an older board (220): the status, then the data.
    static QByteArray RespostaAntiga(quint8 status, const QByteArray &dados = {});
    // The board version of the answer to request 2: the digits of bytes 2-3,
    // a dot, the digits of bytes 4-5 (anything else in them is skipped).
    static QString TratarRespostaVersaoPlaca(const QByteArray &resposta);
};
