#pragma once

// The fixture of the online access road's tests and of the steps after a
// release: a database with locations, a time zone, a profile, employees and a
// visitor with their cards and visits; the simulator's terminals in process;
// the real identification and decision; the engine storing the access
// records through the one writer.

#include "AmbienteMotor.h"

#include "decisao/IdentificacaoOnline.h"
#include "motor/ConsoleComRegistro.h"
#include "motor/GravadorRegistros.h"

#include <algorithm>
#include <map>

// The engine's console of these tests. The engine stores the access records
// itself; the failures it reports to its trace are kept apart.
class ConsoleQueGrava : public ConsoleGravada
{
public:
    QStringList falhas;

    void GravarDebug(const QString &texto) override
    {
        ConsoleGravada::GravarDebug(texto);
        if (texto.startsWith(ConsoleComRegistro::InicioFalhaBilhete()))
            falhas << texto;
    }
    // The events of the road, in order, for one terminal.
    std::vector<EventosZarvo> estrada(qint32 numero) const
    {
        std::vector<EventosZarvo> r;
        for (const EventoGravado &e : eventos)
            if (e.zarvo == numero && e.evento != EventosZarvo::ZarvoRespondeu
                && e.evento != EventosZarvo::ZarvoNaoRespondeu)
                r.push_back(e.evento);
        return r;
    }
    std::vector<qint32> negados(qint32 numero) const
    {
        std::vector<qint32> r;
        for (const EventoGravado &e : eventos)
            if (e.zarvo == numero && e.evento == EventosZarvo::AcessoNegado)
                r.push_back(e.argumento);
        return r;
    }
};

inline constexpr qint32 Ana = 1520, Beto = 1530, Caio = 1540, Eva = 1600;

class Acesso : public TesteMotor
{
protected:
    void SetUp() override
    {
        TesteMotor::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        L1 = local(QStringLiteral("Recepção"));
        A1 = local(QStringLiteral("Escritórios"));
        exec(QStringLiteral("INSERT INTO ZonasDeTempo (Descricao) VALUES (?)"),
            { QStringLiteral("Sempre") });
        const qint32 zona = valor(QStringLiteral("SELECT COD_ZT FROM ZonasDeTempo")).toInt();
        exec(QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Dom, Seg, Ter, "
                            "Qua, Qui, Sex, Sab, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { zona, QStringLiteral("00:00:00"), QStringLiteral("23:59:59"), true, true, true, true,
                true, true, true, true });
        exec(QStringLiteral("INSERT INTO PerfisDeAcesso (Descricao) VALUES (?)"),
            { QStringLiteral("Geral") });
        const qint32 perfil
            = valor(QStringLiteral("SELECT COD_PERFIL FROM PerfisDeAcesso")).toInt();
        for (qint32 destino : { A1, L1 })
            exec(QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                                "NumEntradas) VALUES (?, ?, ?, ?)"),
                { perfil, destino, zona, QVariant() });
        const auto pessoa = [&](qint32 codigo, int tipo, const QString &nome, const QVariant &p,
                                bool bloqueado, const QString &cartao) {
            exec(QStringLiteral("INSERT INTO Pessoas (COD_PESSOA, Tipo) VALUES (?, ?)"),
                { codigo, tipo });
            // Employees go anywhere their profile lets them, whatever their
            // last passage.
            exec(
                QStringLiteral("INSERT INTO %1 (COD_PESSOA, Nome, COD_PERFIL, COD_ZT, Bloqueado, "
                               "IgnorarRota) VALUES (?, ?, ?, ?, ?, ?)")
                    .arg(tipo == 0 ? QStringLiteral("Funcionarios") : QStringLiteral("Visitantes")),
                { codigo, nome, p, p.isNull() ? QVariant() : QVariant(zona), bloqueado,
                    tipo == 0 });
            exec(QStringLiteral("INSERT INTO Cartoes (NUM_CARTAO, CodigoDeBarras, COD_PESSOA, "
                                "Offline) VALUES (?, ?, ?, ?)"),
                { cartao, cartao, codigo, false });
        };
        pessoa(Ana, 0, QStringLiteral("Ana"), perfil, false, QStringLiteral("1001"));
        pessoa(Beto, 0, QStringLiteral("Beto"), QVariant(), false, QStringLiteral("1002"));
        pessoa(Caio, 0, QStringLiteral("Caio"), perfil, true, QStringLiteral("1003"));
        pessoa(Eva, 1, QStringLiteral("Eva"), perfil, false, QStringLiteral("1005"));
        // Eva's visit of now, and one long over.
        for (const auto &[inicio, fim] : { std::pair { QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
                                               QDateTime(QDate(2027, 12, 31), QTime(0, 0)) },
                 std::pair { QDateTime(QDate(2025, 1, 1), QTime(0, 0)),
                     QDateTime(QDate(2025, 1, 2), QTime(0, 0)) } })
            exec(QStringLiteral("INSERT INTO Visitas (COD_VISITANTE, VALIDADE_INICIO, "
                                "VALIDADE_FIM, PassouCartao) VALUES (?, ?, ?, ?)"),
                { Eva, inicio, fim, 0 });
    }

    qint32 local(const QString &nome)
    {
        exec(QStringLiteral("INSERT INTO LocaisDeAcesso (Descricao, SolicitarSenha) VALUES (?, ?)"),
            { nome, false });
        return valor(
            QStringLiteral("SELECT COD_LOCAL FROM LocaisDeAcesso WHERE Descricao = ?"), { nome })
            .toInt();
    }
    // A door from L1 to A1 at reader 1 (door 1, no sensor) with the changes given.
    QVariantMap porta(const QVariantMap &mudar = {}) const
    {
        QVariantMap c { { QStringLiteral("Leitor1Local"), L1 },
            { QStringLiteral("Leitor1AcessoA"), A1 }, { QStringLiteral("Leitor2Local"), A1 },
            { QStringLiteral("Leitor2AcessoA"), L1 },
            { QStringLiteral("MsgNegadoL1"), QStringLiteral("ABC") },
            { QStringLiteral("AlNegadoL1"), 2 } };
        c.insert(mudar);
        return c;
    }
    void identificacao()
    {
        ContextoMonitor &c = *ambiente->contexto;
        auto id = std::make_shared<IdentificacaoOnline>(
            conexao(), c.Relogio(), c.Funcoes, c.Politica());
        id->DefinirGravarDebug([this](const QString &linha) { gravadora.GravarDebug(linha); });
        // As the program does: a pending turn a locked start left is none.
        id->DefinirGiroAnterior([&c](qint32 pessoa, qint32 zarvo, const QDateTime &momento) {
            return c.Gravador().Limpeza().GiroAnterior(pessoa, zarvo, momento);
        });
        c.DefinirIdentificacao(id);
    }
    // Terminals in the database and the simulator in process, the collection
    // loaded in mode 0 or 1, each terminal configured up to state 27.
    void carregar(qint32 modo, const std::map<quint8, QVariantMap> &zarvos)
    {
        for (const auto &[numero, mudar] : zarvos) {
            inserirZarvo(numero, porta(mudar));
            ambiente->terminal(numero);
        }
        ambiente->simular(modo);
        identificacao();
        colecao = std::make_unique<COLZarvo>(*ambiente->contexto, gravadora);
        ASSERT_TRUE(colecao->Create());
        colecao->IniciaPolling();
        for (int i = 0; i < 400; ++i) {
            bool todos = true;
            for (const auto &[numero, mudar] : zarvos)
                todos = todos && zarvo(numero).EstadoAtual() == estEsperaCartao;
            if (todos)
                break;
            // A collection of stored records ends after seconds of silence.
            ambiente->relogio->dataHora = ambiente->relogio->dataHora.addSecs(1);
            colecao->Visitar();
        }
        for (const auto &[numero, mudar] : zarvos)
            ASSERT_EQ(zarvo(numero).EstadoAtual(), estEsperaCartao) << int(numero);
        gravadora.eventos.clear();
        gravadora.debug.clear();
    }
    // Runs the terminal's steps until it is back in state 27 (or in `ate`),
    // 250 ms of the clock per step; the states whose steps ran.
    std::vector<qint32> percorrer(CZarvo &z, qint32 ate = estEsperaCartao, int maximo = 200)
    {
        std::vector<qint32> estados;
        do {
            estados.push_back(z.EstadoAtual());
            colecao->PassoDe(z.EstadoAtual())(z);
            ambiente->relogio->agoraTick += 250;
        } while (z.EstadoAtual() != ate && int(estados.size()) < maximo
            && colecao->TemPasso(z.EstadoAtual()));
        return estados;
    }
    // The display lines of the system messages (command 104) the terminal took.
    QStringList mensagens(quint8 numero)
    {
        QStringList r;
        for (const QuadroRecebido &q : ambiente->terminal(numero).log)
            if (q.comando == 104)
                r << QString::fromLatin1(q.dados.left(32));
        return r;
    }
    std::vector<quint8> comandosDesde(quint8 numero, size_t inicio)
    {
        const std::vector<quint8> todos = ambiente->comandosRecebidos(numero);
        return std::vector<quint8>(
            todos.begin() + qint64(std::min(inicio, todos.size())), todos.end());
    }
    int bilhetes(quint8 numero, qint32 tipo)
    {
        return valor(
            QStringLiteral("SELECT COUNT(*) FROM Bilhetes WHERE NumZarvo = ? AND Tipo = ?"),
            { numero, tipo })
            .toInt();
    }

    ConsoleQueGrava gravadora;
    qint32 L1 = 0, A1 = 0;
};
