/*
 * Two wrappers stand between the code under test and a real communication object, one for the
 * call-and-return library interface and one for the event interface. A call is written down as its
 * name and chosen arguments separated by spaces, then forwarded, and the real result goes back
 * unchanged. Because the entries are kept in call order, tests can compare whole sequences, look
 * at the last entry or count by prefix. The wording of an entry is therefore relied on by the
 * tests and cannot change alone. Plain queries such as the connection state leave no entry.
 */
#pragma once

// Pass-through recorders: they hand every call to a real library (or the
// simulator's loopback) and note what was called, so a test can tell which
// library a call reached and with what.

#include <ZarvoBibliotecas.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Entries are written before forwarding, except in Le_Modem, so a call that fails in the real
// library is on record too. The wrapped library is shared and must not be null, since it is used
// without a check.
class BibliotecaGravada final : public zarvo::BibliotecaZarvo
{
public:
    explicit BibliotecaGravada(std::shared_ptr<zarvo::BibliotecaZarvo> real)
        : m_real(std::move(real))
    { }

    // Public so that a test can clear it between steps and then compare only what the next step
    // called.
    QStringList chamadas;

    int InicializaCom(int porta, int velocidade) override
    {
        anotar(QStringLiteral("InicializaCom %1 %2").arg(porta).arg(velocidade));
        return m_real->InicializaCom(porta, velocidade);
    }
    int InicializaComModem(int porta, int velocidade) override
    {
        anotar(QStringLiteral("InicializaComModem %1 %2").arg(porta).arg(velocidade));
        return m_real->InicializaComModem(porta, velocidade);
    }
    void FinalizaCom() override
    {
        anotar(QStringLiteral("FinalizaCom"));
        m_real->FinalizaCom();
    }
    int Envia_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        // The buffer and the protocol are not noted; the three numbers are terminal, command and
        // length, as in "Envia_Dados 1 10 0" for an empty command 10.
        anotar(QStringLiteral("Envia_Dados %1 %2 %3").arg(terminal).arg(comando).arg(tamanho));
        return m_real->Envia_Dados(terminal, buffer, comando, tamanho, protocolo);
    }
    int Recebe_Dados(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        anotar(QStringLiteral("Recebe_Dados %1 %2 %3").arg(terminal).arg(comando).arg(tamanho));
        return m_real->Recebe_Dados(terminal, buffer, comando, tamanho, protocolo);
    }
    int Recebe_Dados_E_Nao_Responde(
        int terminal, QByteArray &buffer, int comando, int tamanho, int protocolo) override
    {
        // The protocol is noted for this call because the adapters treat it differently: given 5,
        // the TCP adapter passes 5 on and the serial one passes 0.
        anotar(QStringLiteral("Recebe_Dados_E_Nao_Responde %1 %2 %3 %4")
                   .arg(terminal)
                   .arg(comando)
                   .arg(tamanho)
                   .arg(protocolo));
        return m_real->Recebe_Dados_E_Nao_Responde(terminal, buffer, comando, tamanho, protocolo);
    }
    int Envia_Resposta(int terminal, int resposta) override
    {
        anotar(QStringLiteral("Envia_Resposta %1 %2").arg(terminal).arg(resposta));
        return m_real->Envia_Resposta(terminal, resposta);
    }
    short Modem_Str(const QByteArray &texto) override
    {
        anotar(QStringLiteral("Modem_Str ") + QString::fromLatin1(texto));
        return m_real->Modem_Str(texto);
    }
    short Le_Modem() override
    {
        // The real call comes first because the entry holds its result. Reads that give -1 are
        // left out, so repeated reads do not bury the other entries.
        const short r = m_real->Le_Modem();
        if (r != -1)
            anotar(QStringLiteral("Le_Modem %1").arg(r));
        return r;
    }
    int Conectado(int terminal) override { return m_real->Conectado(terminal); }
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override
    {
        anotar(QStringLiteral("DefinirTerminais %1").arg(terminais.size()));
        m_real->DefinirTerminais(terminais);
    }

    // The calls whose text starts with the prefix.
    int contar(const QString &prefixo) const
    {
        int n = 0;
        // A prefix can match more than one kind of call: "InicializaCom" also counts
        // InicializaComModem, and "Envia_Dados 1 10" would count a command 100. Add the following
        // argument where that matters.
        for (const QString &c : chamadas)
            n += c.startsWith(prefixo) ? 1 : 0;
        return n;
    }

private:
    void anotar(const QString &c) { chamadas.append(c); }

    std::shared_ptr<zarvo::BibliotecaZarvo> m_real;
};

// Filled by position in SendData, so the order of the fields must match the list there.
struct PacoteEnviado
{
    std::int32_t terminal;
    int comando;
    ZarvoBytes bytes;
    int numero;
};

// Unlike the library recorder, this one is the sole owner of the object it wraps, which is
// destroyed with it.
class ZarvoGravado final : public IZarvo
{
public:
    explicit ZarvoGravado(std::unique_ptr<IZarvo> real)
        : m_real(std::move(real))
    { }

    std::vector<PacoteEnviado> enviados;
    QStringList chamadas;

    bool InitComm(std::int32_t port) override
    {
        chamadas.append(QStringLiteral("InitComm %1").arg(port));
        return m_real->InitComm(port);
    }
    void FinishComm() override
    {
        chamadas.append(QStringLiteral("FinishComm"));
        m_real->FinishComm();
    }
    bool SendData(std::int32_t terminal, std::uint8_t command, const ZarvoBytes &packet,
        std::uint8_t packetNumber) override
    {
        // The packet is copied before it is forwarded. The text entry carries only terminal and
        // command, so content and packet number have to be checked here.
        enviados.push_back({ terminal, command, packet, packetNumber });
        chamadas.append(QStringLiteral("SendData %1 %2").arg(terminal).arg(command));
        return m_real->SendData(terminal, command, packet, packetNumber);
    }
    bool ReceiveData(std::int32_t terminal, std::uint8_t command, std::int32_t length) override
    {
        chamadas.append(
            QStringLiteral("ReceiveData %1 %2 %3").arg(terminal).arg(command).arg(length));
        return m_real->ReceiveData(terminal, command, length);
    }
    // The sink is registered with the real object itself, so events reach it directly and are not
    // recorded.
    void Advise(IEventos *sink) override { m_real->Advise(sink); }
    void DesistirDasEsperas(std::int32_t terminal) override
    {
        chamadas.append(QStringLiteral("DesistirDasEsperas %1").arg(terminal));
        m_real->DesistirDasEsperas(terminal);
    }
    std::int32_t Porta() const override { return m_real->Porta(); }
    void DefinirTerminais(const std::vector<TerminalAdmitido> &terminais) override
    {
        chamadas.append(QStringLiteral("DefinirTerminais %1").arg(terminais.size()));
        m_real->DefinirTerminais(terminais);
    }

private:
    std::unique_ptr<IZarvo> m_real;
};
