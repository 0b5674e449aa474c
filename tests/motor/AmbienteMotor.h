#pragma once

// What the polling engine's tests share: a database of either engine with
// terminals in it, the monitor context of the terminal tests, a recording
// console and a recording e-mail component, and the collection under test.

#include "../terminal/AmbienteTerminal.h"
#include "../zarvo/SimProcesso.h"
#include "ConsoleGravada.h"

#include "motor/COLZarvo.h"
#include "terminal/EstadoZarvo.h"
#include <IEmailControl.h>

#include <gtest/gtest.h>

// What the collection hands the e-mail component.
class EmailGravado final : public Posteron::IEmailControl
{
public:
    QStringList chamadas;
    int Versao() const override { return 0; }
    int AddSMTPServer(const QString &nome, const QString &endereco, qint32 porta,
        const QString &usuario, const QString &senha,
        Posteron::enmPosteronAUTHMethod metodo) override
    {
        chamadas << QStringLiteral("AddSMTPServer %1 %2 %3 [%4] [%5] %6")
                        .arg(nome, endereco)
                        .arg(porta)
                        .arg(usuario, senha)
                        .arg(int(metodo));
        return 0;
    }
    using Posteron::IEmailControl::SendEmail;
    int SendEmail(const QString &, const QString &, const QString &, const QString &,
        const QString &, const QString &, const QString &) override
    {
        chamadas << QStringLiteral("SendEmail");
        return 0;
    }
    void DefinirSeguranca(const QString &, const QString &, bool) override { }
    void Assinar(Posteron::IEmailControlEventos *) override { }
    void Cancelar(Posteron::IEmailControlEventos *) override { }
    bool Inicializar() override
    {
        chamadas << QStringLiteral("Inicializar");
        return true;
    }
    bool Finalizar() override
    {
        chamadas << QStringLiteral("Finalizar");
        return true;
    }
};

class TesteMotor : public teste::TesteBanco
{
protected:
    void SetUp() override
    {
        teste::TesteBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        garantirAplicacao(); // the loop's timer
        console = ConsoleGravada();
        ambiente = std::make_unique<AmbienteZarvo>(&conexao());
        email = std::make_shared<EmailGravado>();
        ambiente->contexto->DefinirFabricaEmail([this] { return email; });
        // Unless a test brings the event library up, mode 2 has no object.
        ambiente->contexto->DefinirFabricaZarvoInterface([] { return std::unique_ptr<IZarvo>(); });
        exec(QStringLiteral("UPDATE Configuracoes SET Porta = 1, PortaTCP = 0"));
    }
    void TearDown() override
    {
        colecao.reset();
        ambiente.reset();
        teste::TesteBanco::TearDown();
    }

    void inserirZarvo(quint8 numero, const QVariantMap &mudar = {})
    {
        QVariantMap colunas = zarvoPadrao(numero);
        colunas.insert(QStringLiteral("ZarvoInativo"), false);
        colunas.insert(mudar);
        inserir(QStringLiteral("Zarvos"), colunas);
    }
    // Terminals in the database and their simulated twins in process, the
    // context in the given mode (0 or 1), and the collection made.
    void preparar(qint32 modo, std::initializer_list<quint8> numeros)
    {
        for (quint8 n : numeros) {
            inserirZarvo(n);
            ambiente->terminal(n);
        }
        if (modo == 2)
            ambiente->contexto->DefinirLinha({ .Comunicacao = modo });
        else
            ambiente->simular(modo);
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, console);
    }
    CZarvo &zarvo(qint32 numero) { return colecao->Item(COLZarvo::Chave(numero)); }
    // Runs n visits.
    void visitar(int n)
    {
        for (int i = 0; i < n; ++i)
            colecao->Visitar();
    }
    QStringList chamadasTransporte() const
    {
        return ambiente->gravada ? ambiente->gravada->chamadas : QStringList();
    }

    std::unique_ptr<AmbienteZarvo> ambiente;
    std::shared_ptr<EmailGravado> email;
    ConsoleGravada console;
    std::unique_ptr<COLZarvo> colecao;
};
