/*
 * Builds the rows of the main window's lists from an event type and the terminal's state, and
 * stores events in Eventos. Montar takes the look of the row from the type's definition, then a
 * switch picks person, place and observation from the current reading, the configuration and the
 * person at the reader or of the release. The place helpers keep the shown text and the stored
 * code apart, because several cases fill one without the other. Montar stores nothing itself: it
 * sets registrar, codLocal and observacao, values GravarEvento takes as parameters. The reading
 * that raised the event must still be in z.Leitura() when Montar runs.
 */
#include "motor/LinhaEvento.h"

#include "Conexao.h"
#include "SessaoOperador.h"
#include "motor/modBilhetes.h"
#include "terminal/CZarvo.h"
#include "terminal/IPessoaOnline.h"
#include <DadosFuncao.h>

#include <modInternacional.h>

namespace modLinhaEvento {

namespace {

// A destination with this code leaves the Local column unwritten. The code itself still reaches
// codLocal, and GravarEvento turns it into NULL like any value of 0 or less.
constexpr qint32 SemControle = -2;
constexpr qint32 TamanhoObservacao = 50;
constexpr qint32 kVermelho = 255; // 0x00BBGGRR
// This and the constants below are numbers handed to texto(), which gives the words for them.
constexpr qint32 kFuncao = 1230;
constexpr qint32 kOperador = 1231;
constexpr qint32 kCartao = 1229;
constexpr qint32 kPortaAberta = 1232;
constexpr qint32 kPortaFechada = 1233;
constexpr qint32 kPortaArrombada = 1234;

// The origin or destination of reader 1 or 2.
LocalDoCartao origem(const CZarvo &z, int leitor)
{
    // Any reader number other than 1 is taken as reader 2, so callers can pass a plain two-way
    // choice.
    return leitor == 1
        ? LocalDoCartao { z.Configuracao().Leitor1NomeLocal, z.Configuracao().Leitor1Local }
        : LocalDoCartao { z.Configuracao().Leitor2NomeLocal, z.Configuracao().Leitor2Local };
}

LocalDoCartao destino(CZarvo &z, int leitor)
{
    // A missing name becomes an empty text, not nullopt: the Local column is then written blank
    // instead of being left out.
    const std::optional<QString> nome
        = leitor == 1 ? z.Leitor1NomeAcessoA() : z.Leitor2NomeAcessoA();
    return { nome.value_or(QString()),
        leitor == 1 ? z.Configuracao().Leitor1AcessoA : z.Configuracao().Leitor2AcessoA };
}

// No text and code 0: the column stays unwritten and a recorded row gets a NULL location.
const LocalDoCartao Nenhum {};
const LocalDoCartao Vazio { QString(), 0 };

bool especial(const ModeloZarvo &m)
{
    return m.TipoLeitor >= 2 && m.TipoLeitor <= 7;
}

// Lets a row show one reader's name, a blank or nothing while it records a code chosen separately.
LocalDoCartao comCodigo(std::optional<QString> texto, qint32 codigo)
{
    return { std::move(texto), codigo };
}

// The door whose sensor reported, and the reader bound to it: Local 1 for
// reader 1, Local 2 otherwise (reader 2, no reader, no door).
LocalDoCartao localDaPorta(const CZarvo &z)
{
    // The entry type of the reading is compared with each door's sensor, door 1 first, so it wins
    // if both are set alike. With sensors 4 and 5 and a reading of 5, the door is 2: reader 1's
    // place is used if Leitor1Porta is 2, else reader 2's.
    const qint32 porta = qint32(z.Configuracao().Porta1Sensor) == z.Leitura().tipoEntrada ? 1
        : qint32(z.Configuracao().Porta2Sensor) == z.Leitura().tipoEntrada                ? 2
                                                                                          : 0;
    return origem(z, porta != 0 && z.Configuracao().Leitor1Porta == porta ? 1 : 2);
}

// Reader 1 if enabled, else reader 2 if enabled, else none.
LocalDoCartao localHabilitado(const CZarvo &z)
{
    if (z.Configuracao().Leitor1Habilitado)
        return origem(z, 1);
    if (z.Configuracao().Leitor2Habilitado)
        return origem(z, 2);
    return Nenhum;
}

// A failed name read costs only the text; the event is still shown and keeps its location code.
QString nomeOuVazio(const platform::database::ResultadoBanco<QString> &r)
{
    return r.ok() ? r.valor() : QString();
}

} // namespace

// Decides by entry type first, then by turnstile or door settings, and last by the card's
// direction. The order of the tests matters, as the first match returns.
LocalDoCartao LocalPassouCartao(CZarvo &z)
{
    // A bidirectional counter cancels the urn setting, so such a terminal still gets its place
    // named.
    const bool urna = z.Configuracao().CatracaUrna && !z.Configuracao().BalcaoBidirecional;
    const qint32 sentido = z.Leitura().SentidoCartao;
    switch (z.Leitura().tipoEntrada) {
    case 1:
        if (z.Configuracao().CatracaUnidirecional)
            return origem(z, 1);
        // Name and code come from opposite readers here: direction 0 pairs reader 2's name with
        // reader 1's code, and direction 1 the reverse. origem() would not give these pairs.
        if (sentido == 0)
            return urna
                ? Nenhum
                : comCodigo(z.Configuracao().Leitor2NomeLocal, z.Configuracao().Leitor1Local);
        if (sentido == 1)
            return urna
                ? Nenhum
                : comCodigo(z.Configuracao().Leitor1NomeLocal, z.Configuracao().Leitor2Local);
        // Reached only when the direction is neither 0 nor 1. The text is blank but present, and
        // reader 1's code is still recorded.
        if (especial(z.Modelo()) || sentido == -1 || z.Biometria().IdentificacaoBio)
            return comCodigo(QString(), z.Configuracao().Leitor1Local);
        return Nenhum;
    case 2:
        if (z.Configuracao().Catraca) {
            if (z.Configuracao().CatracaUnidirecional)
                return origem(z, 1);
            if (z.Configuracao().Leitor2Habilitado) {
                if (urna)
                    return Nenhum;
                // After a biometric identification the column is left unwritten, yet the code is
                // kept for the stored row.
                return comCodigo(z.Biometria().IdentificacaoBio
                        ? std::nullopt
                        : std::optional<QString>(z.Configuracao().Leitor1NomeLocal),
                    z.Configuracao().Leitor1Local);
            }
            // Unlike entry type 1, this test comes before the direction is looked at, so a special
            // model gets the blank text even with direction 0 or 1.
            if (especial(z.Modelo()) || sentido == -1 || z.Biometria().IdentificacaoBio)
                return comCodigo(QString(), z.Configuracao().Leitor1Local);
            if (sentido == 1)
                return origem(z, 1);
            if (sentido == 0)
                return destino(z, 1);
            return Nenhum;
        }
        if (z.Configuracao().ColetorUrna)
            return Nenhum;
        // Without double direction the direction is ignored. With it, 66 and 1 mean the origin and
        // any other value the destination; Montar applies the same rule to types 7 and 22.
        if (!z.Configuracao().Leitor1DuploSentido || sentido == 66 || sentido == 1)
            return origem(z, 1);
        return destino(z, 1);
    case 3:
        if (z.Configuracao().Catraca) {
            if (z.Configuracao().CatracaUnidirecional)
                return origem(z, 2);
            // With reader 1 enabled, a turnstile's entry 3 is the far side of reader 1, so reader
            // 2's own settings are not consulted.
            if (z.Configuracao().Leitor1Habilitado)
                return destino(z, 1);
            if (especial(z.Modelo()) || sentido == -1)
                return comCodigo(QString(), z.Configuracao().Leitor2Local);
            if (sentido == 1)
                return origem(z, 2);
            if (sentido == 0)
                return destino(z, 2);
            return Nenhum;
        }
        if (z.Configuracao().ColetorUrna)
            return destino(z, 1);
        return origem(z, 2);
    default:
        return Nenhum;
    }
}

LinhaEvento AlertaDoMotor(CZarvo &z, const QString &texto, const QDateTime &agora)
{
    // tipo, registrar and codLocal keep their defaults (0, false, 0), which is what keeps the
    // alert out of the database; usuario and local stay unwritten.
    LinhaEvento l;
    l.lista = LinhaEvento::ListaAlertas;
    l.cor = kVermelho;
    l.textoTipo = texto;
    l.zarvo = z.Configuracao().Nome;
    l.dataHora = agora;
    return l;
}

LinhaEvento Montar(qint32 tipo, CZarvo &z, const modGlobal::TipoEvento &definicao,
    const SessaoOperador &operador, const QDateTime &agora, const PessoaDoEvento *daLiberacao)
{
    LinhaEvento l;
    l.tipo = tipo;
    l.lista = definicao.Lista;
    l.icone = definicao.Imagem;
    l.cor = definicao.Cor;
    l.textoTipo = definicao.Descricao;
    if (tipo == 8 || tipo == 10)
        return l; // raised by nothing; such a row fills no column
    l.zarvo = z.Configuracao().Nome;
    l.dataHora = agora;

    // An event of a release names the release's person: the reader may
    // serve someone else by now, or nobody.
    const std::shared_ptr<IPessoaOnline> pessoa
        = daLiberacao ? nullptr : modBilhetes::PessoaDoLeitor(z);
    // Either field is enough to count as logged in. With nobody logged in, the user column still
    // shows the bare label, while the stored observation is left empty.
    const bool logado = !operador.Login.isEmpty() || !operador.Nome.isEmpty();
    const QString textoOperador = texto(kOperador) + operador.Nome;
    const QString cartao = z.Leitura().Cartao().texto();
    const auto sufixo = [&](quint8 funcao) {
        if (funcao != kSemFuncao)
            l.textoTipo += QStringLiteral(" - ") + texto(kFuncao) + QString::number(funcao);
    };
    const auto local = [&](const LocalDoCartao &lc) {
        l.local = lc.texto;
        l.codLocal = lc.codigo;
    };
    // Fills the person's columns, with the destination when porDestino is true and the origin
    // otherwise. For a release without porDestino, local stays unwritten and codLocal 0.
    const auto daPessoa = [&](bool porDestino) {
        if (daLiberacao) {
            // The release knows where its passage went, not where from.
            l.usuario = daLiberacao->nome;
            l.observacao = daLiberacao->nome;
            if (porDestino) {
                if (daLiberacao->destino != SemControle)
                    l.local = daLiberacao->destinoNome;
                l.codLocal = daLiberacao->destino;
            }
            return;
        }
        // With nobody at the reader, the columns stay unwritten and the observation empty; the
        // refusal step at the end allows for that.
        if (!pessoa)
            return;
        sufixo(pessoa->FuncaoAtiva());
        l.usuario = pessoa->Nome();
        l.observacao = pessoa->Nome();
        if (porDestino) {
            if (pessoa->Destino() != SemControle)
                l.local = nomeOuVazio(pessoa->DestinoNome());
            l.codLocal = pessoa->Destino();
        } else {
            l.local = nomeOuVazio(pessoa->OrigemNome());
            l.codLocal = pessoa->Origem();
        }
    };

    // Set after the early return, so types 8 and 10 keep the default false; the default branch
    // below clears it again.
    l.registrar = true;
    switch (tipo) {
    case 1:
    case 2:
        local(localDaPorta(z));
        if (tipo == 2)
            l.observacao = texto(kPortaArrombada);
        break;
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
    case 34:
        // These types are placed at reader 1 whatever the reading says.
        local(origem(z, 1));
        l.observacao = definicao.Descricao;
        break;
    case 3:
        if ((z.Leitura().tipoEntrada == 1 || z.Leitura().tipoEntrada == 2)
            && z.Portas().FuncaoAtivaATM != kSemFuncao)
            sufixo(z.Portas().FuncaoAtivaATM);
        l.usuario = cartao;
        local(LocalPassouCartao(z));
        l.observacao = texto(kCartao) + cartao;
        break;
    case 4:
        daPessoa(true);
        break;
    case 5:
    case 6:
        // Only the code is set: the list's Local column stays unwritten while the stored row has
        // the location. Reader 1 wins if both are enabled, and 0 ends up as NULL.
        l.codLocal = z.Configuracao().Leitor1Habilitado ? z.Configuracao().Leitor1Local
            : z.Configuracao().Leitor2Habilitado        ? z.Configuracao().Leitor2Local
                                                        : 0;
        l.observacao = texto(tipo == 5 ? kPortaAberta : kPortaFechada);
        break;
    case 7:
    case 22:
        if (z.Leitura().Leitor == 1 && z.Portas().FuncaoAtivaATM != kSemFuncao)
            sufixo(z.Portas().FuncaoAtivaATM);
        l.usuario = cartao;
        // Entry types other than 1, 2 and 3 leave the place unwritten.
        if (z.Leitura().tipoEntrada == 1 || z.Leitura().tipoEntrada == 2)
            local(z.Configuracao().Leitor1DuploSentido && z.Leitura().SentidoCartao != 66
                        && z.Leitura().SentidoCartao != 1
                    ? destino(z, 1)
                    : origem(z, 1));
        else if (z.Leitura().tipoEntrada == 3)
            local(origem(z, 2));
        l.observacao = texto(kCartao) + cartao;
        break;
    case 9:
    case 23:
        // Type 23 names the reader bound to door 2, type 9 the one of door 1.
        l.usuario = textoOperador;
        // If Leitor1Porta is 2, type 23 gives reader 1's place and type 9 reader 2's. If reader 1
        // is bound to neither door, both types give reader 2's.
        local(origem(z, z.Configuracao().Leitor1Porta == (tipo == 9 ? 1 : 2) ? 1 : 2));
        l.observacao = logado ? textoOperador : QString();
        break;
    case 11:
    case 12:
    case 21:
        daPessoa(false);
        break;
    case 13:
    case 14:
    case 24:
    case 36:
        l.usuario = textoOperador;
        local(localHabilitado(z));
        l.observacao = logado ? textoOperador : QString();
        break;
    case 15:
        // Unlike daPessoa, this adds no function suffix and writes the destination's name even
        // when the code is SemControle.
        if (daLiberacao) {
            l.usuario = daLiberacao->nome;
            l.local = daLiberacao->destinoNome;
            l.codLocal = daLiberacao->destino;
            l.observacao = daLiberacao->nome;
        } else if (pessoa) {
            l.usuario = pessoa->Nome();
            l.local = nomeOuVazio(pessoa->DestinoNome());
            l.codLocal = pessoa->Destino();
            l.observacao = pessoa->Nome();
        }
        break;
    default: // 16 to 20, 25 to 28, 35: shown, never recorded
        l.registrar = false;
        break;
    }
    // A refusal whose reason the operator must read: beside the type in the
    // list, and first in the stored observation (the person's name after
    // it, as much as the column holds).
    if ((tipo == 11 || tipo == 12) && !z.Leitura().RazaoRecusa.isEmpty()) {
        l.textoTipo += QStringLiteral(" - ") + z.Leitura().RazaoRecusa;
        // The reason goes first because GravarEvento cuts from the end: a 20-character reason and
        // the 3-character separator leave 27 of the 50 for the name. An empty observation gets no
        // dangling separator.
        l.observacao = l.observacao.isEmpty()
            ? z.Leitura().RazaoRecusa
            : z.Leitura().RazaoRecusa + QStringLiteral(" - ") + l.observacao;
    }
    return l;
}

platform::database::ErroBanco GravarEvento(platform::database::Conexao &conexao, bool gravar,
    qint32 tipo, qint32 codLocal, const QDateTime &dataHora, quint8 numZarvo,
    const QString &observacao)
{
    // Returns a default ErroBanco without touching the connection.
    if (!gravar)
        return {};
    // The bound values must keep the order of the column list, since the placeholders are
    // positional.
    return conexao
        .executar(QStringLiteral("INSERT INTO Eventos (Tipo, DataHora, COD_LOCAL, Observacao, "
                                 "nZarvo) VALUES (?, ?, ?, ?, ?)"),
            { tipo, dataHora, codLocal <= 0 ? QVariant() : QVariant(codLocal),
                observacao.left(TamanhoObservacao), qint32(numZarvo) })
        .erro;
}

QString TextoDataHora(const QDateTime &momento, const QLocale &locale)
{
    // The short time form with its seconds: they follow the minutes, behind
    // the separator that comes before the minutes.
    QString hora = locale.timeFormat(QLocale::ShortFormat);
    // For "h:mm AP" the minutes start at 2, so ":ss" goes in at 4 and gives "h:mm:ss AP"; plain
    // appending would put the seconds after the AM/PM mark. The test for a position above 0 guards
    // the read of the separator before the minutes; otherwise ":ss" is appended.
    const qsizetype minutos = hora.indexOf(QLatin1String("mm"));
    if (!hora.contains(QLatin1Char('s')) && minutos > 0)
        hora.insert(minutos + 2, hora.at(minutos - 1) + QStringLiteral("ss"));
    else if (!hora.contains(QLatin1Char('s')))
        hora += QStringLiteral(":ss");
    // A locale whose short date names the month (the C locale's "d MMM
    // yyyy") gets the numeric form of the monitor's own trace.
    QString data = locale.dateFormat(QLocale::ShortFormat);
    // The test also catches the full month name, "MMMM".
    if (data.contains(QLatin1String("MMM")))
        data = QStringLiteral("dd/MM/yyyy");
    return locale.toString(momento, data + QLatin1Char(' ') + hora);
}

} // namespace modLinhaEvento
