#pragma once

#include <QString>
#include <QtGlobal>

// What a terminal reports about itself (firmware-version answer 250 and
// information answer 216/218), kept by its terminal object for the object's
// whole life and published in InformacaoZarvoOnline for the administration
// program. A field that a later answer does not carry keeps its value.
class cZarvoInformacao
{
public:
    qint32 numeroZarvo = 0;
    qint32 LinhaProduto = 0;
    QString VersaoFirmware;
    QString ModuloBiometrico;
    QString Equipamento;
    QString IPequipamento;
    QString IPservidor;
    qint32 PadraoCartao = 0;
    QString MascaraRede;
    QString VersaoModuloBio;
    QString IPGateway;
    QString TecnologiaBio;
    QString VersaoFWComplementar;
    QString FWComplementarLeitorBio;
    QString DadosFirmware;
    QString DadosBiometricos;

    // The server port as decimal text.
    QString PortaServidor() const { return QString::number(m_PortaServidor); }
    // False, keeping the port, for a text that is no port number (0 to 65535).
    bool setPortaServidor(const QString &texto);
    quint16 PortaServidorNumero() const { return m_PortaServidor; }

    // 1 "Catraca", 2 "Coletor", 4 "Coletor urna", 8 "Torniquete", any other
    // code "Novo".
    static QString TipoEquipamento(qint32 codigo);

private:
    quint16 m_PortaServidor = 0;
};
