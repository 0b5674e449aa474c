#pragma once

// What the tests of the person of an online card read share: a database of
// either engine with a terminal row, the terminal object loaded from it (not
// connected), and helpers that register people, cards, provisional cards,
// messages, visits and access records.

#include "../terminal/AjusteConfiguracao.h"
#include "../terminal/AmbienteTerminal.h"

#include "decisao/CPessoa.h"
#include <CSecurityPolicy.h>

// Texts as text in the failure messages.
inline void PrintTo(const QString &texto, std::ostream *os)
{
    *os << '"' << texto.toStdString() << '"';
}

class PessoaNoBanco : public TerminalNoBanco
{
protected:
    // The reader locations of the terminal under test: each reader's own
    // side and the side it leads to.
    qint32 L1 = 0, A1 = 0, L2 = 0, A2 = 0;
    // The moment of the card read, unless a test sets another.
    const QDateTime Momento = QDateTime(QDate(2026, 3, 15), QTime(14, 5, 59));

    void SetUp() override
    {
        TerminalNoBanco::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        inserirZarvo(1);
        z = criar(1);
        if (HasFatalFailure())
            return;
        consulta = std::make_unique<ConsultaPessoa>(conexao());
        politica = std::make_unique<CSecurityPolicy>(
            *ambiente->contexto, [this] { return ambiente->relogio->dataHora; });
        L1 = inserirLocal(QStringLiteral("Recepção"), false);
        A1 = inserirLocal(QStringLiteral("Escritórios"), false);
        L2 = inserirLocal(QStringLiteral("Pátio"), false);
        A2 = inserirLocal(QStringLiteral("Garagem"), false);
        porta();
    }
    void TearDown() override
    {
        z.reset();
        politica.reset();
        consulta.reset();
        TerminalNoBanco::TearDown();
    }

    // A door terminal, reader 1 in use, a card at reader 1 in its own direction.
    void porta()
    {
        CZarvo &t = *z;
        ajustarConfiguracao(t, [this](ConfiguracaoZarvo &conf) {
            conf.Catraca = conf.ColetorUrna = conf.CatracaUrna = conf.CatracaUnidirecional
                = conf.BalcaoBidirecional = false;
            conf.Leitor1Habilitado = true;
            conf.Leitor2Habilitado = false;
            conf.Leitor1DuploSentido = conf.VersaoSedmara = conf.LiberaSaidaVisita = false;
            conf.AntiPassbackHabilitado = conf.ControlarEntradas = false;
            conf.Leitor1NegaVisitante = conf.Leitor2NegaVisitante = conf.PermissaoEntrada
                = conf.CatracaInvertida = false;
            conf.TempoAvaliarAntiPassback = QTime(0, 0);
            conf.Leitor1Local = L1;
            conf.Leitor1AcessoA = A1;
            conf.Leitor2Local = L2;
            conf.Leitor2AcessoA = A2;
            conf.Leitor1LocalSolicitarSenha = conf.Leitor1AcessoASolicitarSenha
                = conf.Leitor2LocalSolicitarSenha = conf.Leitor2AcessoASolicitarSenha = false;
        });
        t.Biometria().IdentificacaoBio = t.Modelo().IsListaLiberadaZarvo
            = t.Portas().LiberaSaidaBioProxUrna = false;
        t.Leitura().LeitorPassouCartaoCatracaUrna = 0;
        t.Modelo().TipoLeitor = 1;
        t.Leitura().tipoEntrada = 2;
        t.Leitura().SentidoCartao = 1;
        t.Leitura().Leitor = 1;
        t.Portas().FuncaoAtivaATM = 255;
        t.Leitura().DataHoraEvento = Momento;
    }

    qint32 novaPessoa(int tipo)
    {
        exec(QStringLiteral("INSERT INTO Pessoas (Tipo) VALUES (?)"), { tipo });
        return valor(QStringLiteral("SELECT MAX(COD_PESSOA) FROM Pessoas")).toInt();
    }
    qint32 funcionario(const QString &nome, const QString &cartaoProprio = QString())
    {
        const qint32 p = novaPessoa(0);
        exec(QStringLiteral("INSERT INTO Funcionarios (COD_PESSOA, Nome) VALUES (?, ?)"),
            { p, nome });
        if (!cartaoProprio.isEmpty())
            cartao(cartaoProprio, p);
        return p;
    }
    qint32 visitante(const QString &nome, const QString &cartaoProprio = QString())
    {
        const qint32 p = novaPessoa(1);
        exec(
            QStringLiteral("INSERT INTO Visitantes (COD_PESSOA, Nome) VALUES (?, ?)"), { p, nome });
        if (!cartaoProprio.isEmpty())
            cartao(cartaoProprio, p);
        return p;
    }
    // A physical card; its bar code is its number.
    void cartao(const QString &numero, const QVariant &pessoa)
    {
        exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, Offline) "
                            "VALUES (?, ?, ?, ?)"),
            { numero, numero, pessoa, false });
    }
    void provisorio(
        const QString &numero, qint32 pessoa, const QDateTime &inicio, const QDateTime &fim)
    {
        exec(
            QStringLiteral("INSERT INTO CartoesProvisorios (NumeroCartao, COD_PESSOA, Inicio, Fim) "
                           "VALUES (?, ?, ?, ?)"),
            { numero, pessoa, inicio, fim });
    }
    void bilhete(qint32 pessoa, const QVariant &local, int tipo, const QDateTime &dataHora,
        const QVariant &ordem, int zarvo = 1)
    {
        exec(
            QStringLiteral("INSERT INTO Bilhetes (COD_PESSOA, COD_LOCAL, Tipo, NumZarvo, DataHora, "
                           "Ordem) VALUES (?, ?, ?, ?, ?, ?)"),
            { pessoa, local, tipo, zarvo, dataHora, ordem });
    }

    ContextoPessoa contexto()
    {
        return { *consulta, *ambiente->relogio, funcoes, *politica, [this](const QString &linha) {
                    linhas.push_back(linha);
                } };
    }
    // A fresh person object and its Create for the card at the terminal's event.
    struct Identificacao
    {
        std::shared_ptr<CPessoa> pessoa;
        platform::database::ResultadoBanco<bool> resultado;
    };
    Identificacao identificar(const QString &cartaoLido)
    {
        auto p = std::make_shared<CPessoa>(contexto());
        auto r = p->Create(*NumeroDecimal::deTexto(cartaoLido), *z);
        return { std::move(p), std::move(r) };
    }

    std::unique_ptr<CZarvo> z;
    std::unique_ptr<ConsultaPessoa> consulta;
    std::unique_ptr<CSecurityPolicy> politica;
    std::array<modGlobal::DadosFuncao, modGlobal::kFuncoes> funcoes {};
    // The decision's debug lines.
    std::vector<QString> linhas;
};
