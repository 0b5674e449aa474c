#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <stdexcept>

// The biometric packet builder: turns what the monitor wants of a newer
// biometric board (a request, a user with its templates, a removal, the
// board's settings) into the packet the terminal forwards to the board, and
// reads the board's answers. The layouts are described in
// BiometriaVestrel.md. Every builder takes the board's model first and sets
// the command byte the packet is sent with.
enum ModeloBiometria : quint8 {
    ModeloEmuladoLight = 0,
    ModeloEmulado = 1,
    ModeloNaoEmulado = 2,
    ModeloNitgen = 3,
    ModeloCama = 4,
    ModeloCamaDireto = 5,
    ModeloSagem = 6,
};

// A value the builder cannot put into a packet, or an answer it cannot read.
class ErroBiometria : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class IBiometriaVestrel
{
public:
    virtual ~IBiometriaVestrel() = default;

    virtual QByteArray MontarInclusao(int modelo, const QString &usuario,
        const QByteArray &templateA, const QByteArray &templateB, quint8 &comando)
        = 0;
    virtual QByteArray MontarInclusao1Template(
        int modelo, const QString &usuario, const QByteArray &templateA, quint8 &comando)
        = 0;
    virtual QByteArray MontarRequisicao(int modelo, int codigoRequisicao, quint8 &comando) = 0;
    virtual QByteArray MontarSolicitarListaUsuarios(int modelo, int indicePacote, quint8 &comando)
        = 0;
    virtual QByteArray MontarSolicitarTemplate(int modelo, const QString &usuario, quint8 &comando)
        = 0;
    virtual QByteArray MontarExclusaoUsuario(int modelo, const QString &usuario, quint8 &comando)
        = 0;
    virtual QByteArray MontarAjustesBiometricos(
        int modelo, const QByteArray &ajustes, quint8 &comando)
        = 0;

    virtual QString TratarRespostaModeloPlaca(int modelo, const QByteArray &resposta) = 0;
    virtual quint16 TrataNumeroUsuarios(int modelo, const QByteArray &resposta) = 0;
    virtual quint8 TratarRespostaListaUsuarios(int modelo, const QByteArray &resposta,
        quint8 &numeroPacote, quint8 &quantidadePacotes, quint16 &tamanhoPacote)
        = 0;
    virtual quint8 TratarRespostaTemplate(
        int modelo, const QByteArray &resposta, quint16 &tamanhoTemplate)
        = 0;
    virtual void TratarTemplatesRecebidos(int modelo, const QByteArray &registro, QString &usuario,
        QByteArray &template1, QByteArray &template2)
        = 0;
};
