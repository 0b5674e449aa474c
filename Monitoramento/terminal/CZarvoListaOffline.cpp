// The offline card list: the cards that may pass at this terminal when it
// decides by itself, in a fixed-size record of packed-decimal entries. Built
// afresh from the database at every send.
#include "terminal/CZarvo.h"

#include "comum/modBases.h"
#include "comum/modGlobal.h"
#include "terminal/ComandosZarvo.h"
#include "terminal/ContextoTerminal.h"
#include "transport/RelogioZarvo.h"

#include "comum/RegistroDebug.h"

#include <Conexao.h>
#include <shared/modPortarisClientGlobal.h>

#include <QSet>

using BancoErro = platform::database::ErroBanco;
using platform::database::Registros;

namespace {

constexpr int UltimaPosicao = 15000;
constexpr int UltimaPosicaoDigitosLongos = 14563;
constexpr char MarcaEntrada = char(101);
constexpr char PreenchimentoLista = char(0xFF);

// The terminal's four locations, by the columns of its row.
const QString LocaisDoZarvo = QStringLiteral(
    "(Zarvos.Leitor1Local, Zarvos.Leitor2Local, Zarvos.Leitor1AcessoA, Zarvos.Leitor2AcessoA)");

// Not blocked now, by the employee register's rules: not blocked and either
// no period or now inside the period that allows access; or blocked with a
// period and now outside it.
const QString NaoBloqueado
    = QStringLiteral("((Funcionarios.Bloqueado = ? AND (Funcionarios.InicioBloqueio IS NULL "
                     "OR ? BETWEEN Funcionarios.InicioBloqueio AND Funcionarios.FimBloqueio)) "
                     "OR (Funcionarios.Bloqueado = ? AND NOT (? BETWEEN "
                     "Funcionarios.InicioBloqueio AND Funcionarios.FimBloqueio)))");

// No provisional card of the employee valid at this minute (his own card
// then stands for nobody).
const QString SemProvisorioValido = QStringLiteral(
    "NOT EXISTS (SELECT * FROM CartoesProvisorios CP WHERE CP.COD_PESSOA = Funcionarios.COD_PESSOA "
    "AND ? BETWEEN CP.Inicio AND CP.Fim)");

QVariantList parametrosBloqueio(const QDateTime &agora)
{
    return { false, agora, true, agora };
}

// The work table: one slot per row read; a skipped row leaves its slot
// empty. Duplicates are found by exact text.
class TabelaLista
{
public:
    TabelaLista(bool comLimite, int limite)
        : m_comLimite(comLimite)
        , m_limite(limite)
    { }

    bool cheia() const { return m_cheia; }
    bool contem(const QVariant &valor) const
    {
        if (valor.isNull())
            return false;
        const QString texto = valor.toString();
        return texto.isEmpty() || m_valores.contains(texto);
    }
    // Takes the next slot, storing the value or leaving it empty.
    void proxima(const std::optional<QString> &valor)
    {
        const int posicao = m_usadas++;
        if (valor && !valor->isEmpty()) {
            m_slots.push_back(*valor);
            m_valores.insert(*valor);
        }
        if ((m_comLimite && posicao >= m_limite) || posicao >= UltimaPosicao)
            m_cheia = true;
    }
    const QStringList &valores() const { return m_slots; }

private:
    bool m_comLimite;
    int m_limite;
    int m_usadas = 0;
    bool m_cheia = false;
    QStringList m_slots;
    QSet<QString> m_valores;
};

const QString PerfisDoZarvo
    = QStringLiteral("FROM Zarvos, Funcionarios INNER JOIN PerfisDeAcessoDados "
                     "ON PerfisDeAcessoDados.COD_PERFIL = Funcionarios.COD_PERFIL ");

// Cards of employees whose profile covers one of the terminal's locations.
QString sqlPorPerfil()
{
    return QStringLiteral("SELECT DISTINCT Zarvos.Numero, Cartoes.CodigoDeBarras ") + PerfisDoZarvo
        + QStringLiteral("INNER JOIN Cartoes ON Cartoes.COD_PESSOA = Funcionarios.COD_PESSOA "
                         "WHERE Zarvos.Numero = ? AND PerfisDeAcessoDados.COD_LOCAL IN ")
        + LocaisDoZarvo + QStringLiteral(" AND ") + NaoBloqueado + QStringLiteral(" AND ")
        + SemProvisorioValido;
}

// Cards of employees with an exception valid now for the terminal's
// locations (reader 2's destination is not among them), under the same
// block and provisional-card rules as the profile's own cards.
QString sqlPorExcecao()
{
    return QStringLiteral(
               "SELECT DISTINCT Zarvos.Numero, Cartoes.CodigoDeBarras "
               "FROM Zarvos, Funcionarios INNER JOIN PerfisDeAcessoExcecao "
               "ON PerfisDeAcessoExcecao.COD_PESSOA = Funcionarios.COD_PESSOA "
               "INNER JOIN Cartoes ON Cartoes.COD_PESSOA = Funcionarios.COD_PESSOA "
               "WHERE Zarvos.Numero = ? AND PerfisDeAcessoExcecao.COD_LOCAL IN "
               "(Zarvos.Leitor1Local, Zarvos.Leitor2Local, Zarvos.Leitor1AcessoA) "
               "AND ? BETWEEN PerfisDeAcessoExcecao.Inicio AND PerfisDeAcessoExcecao.Fim AND ")
        + NaoBloqueado + QStringLiteral(" AND ") + SemProvisorioValido;
}

// Provisional cards valid now of employees whose profile covers the terminal.
QString sqlProvisorios()
{
    return QStringLiteral("SELECT DISTINCT CartoesProvisorios.NumeroCartao ") + PerfisDoZarvo
        + QStringLiteral("INNER JOIN CartoesProvisorios ON CartoesProvisorios.COD_PESSOA = "
                         "Funcionarios.COD_PESSOA "
                         "WHERE Zarvos.Numero = ? AND PerfisDeAcessoDados.COD_LOCAL IN ")
        + LocaisDoZarvo + QStringLiteral(" AND ") + NaoBloqueado
        + QStringLiteral(" AND ? BETWEEN CartoesProvisorios.Inicio AND CartoesProvisorios.Fim");
}

// The entries in slot order (packed digits and the byte 101), whole entries
// only, filled with 0xFF to the record's size. A terminal reads an entry cut
// at the end of the record as a card nobody holds, so the entries that do not
// fit stay out and are counted in `deixadas`.
QByteArray registroDaLista(
    const QStringList &valores, int digitos, int tamanho, qsizetype &deixadas)
{
    QByteArray registro;
    deixadas = 0;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        QByteArray entrada = modGlobal::DecimalParaBCD(
            modPortarisClientGlobal::SomenteDigitos(valores.at(i)), digitos);
        entrada += MarcaEntrada;
        if (registro.size() + entrada.size() > tamanho) {
            deixadas = valores.size() - i;
            break;
        }
        registro += entrada;
    }
    registro.append(QByteArray(tamanho - registro.size(), PreenchimentoLista));
    return registro;
}

// A number that cannot be turned around stays off the list: sent as it is,
// the terminal would know it as another card.
std::optional<QString> invertido(QString valor)
{
    if (!modBases::InverterBytesCartao(valor))
        return std::nullopt;
    return valor;
}

} // namespace

CZarvo::ListaOfflineMontada CZarvo::MontarListaOffline() const
{
    const QDateTime agora = m_contexto.Relogio().agora();
    const QDateTime aoMinuto(agora.date(), QTime(agora.time().hour(), agora.time().minute()));
    const bool digitosLongos = m_Configuracao.NumDigitos == 15 || m_Configuracao.NumDigitos == 16;
    TabelaLista tabela(
        m_Modelo.ZarvoNet3, digitosLongos ? UltimaPosicaoDigitosLongos : UltimaPosicao);
    const bool invertePerfil = m_Biometria.VersaoSuperior < 4 && m_Modelo.TipoLeitor == 5;

    const Registros modo
        = conexao().consultar(QStringLiteral("SELECT ListaOffline FROM Configuracoes"));
    if (!modo.ok())
        return { {}, modo.erro() };
    const qint64 lista = modo.vazio() || modo.nulo(QStringLiteral("ListaOffline"))
        ? 1
        : modo.inteiro(QStringLiteral("ListaOffline"));
    // Reads a query into the table; trata gives a row's slot (nothing: the
    // slot stays empty).
    const auto ler
        = [&](const QString &sql, const QVariantList &valores, const QString &campo,
              const std::function<std::optional<QString>(const QVariant &)> &trata) -> BancoErro {
        if (tabela.cheia())
            return {};
        Registros r = conexao().consultar(sql, valores);
        if (!r.ok())
            return r.erro();
        for (r.primeiro(); !r.eof() && !tabela.cheia(); r.proximo())
            tabela.proxima(trata(r.valor(campo)));
        return {};
    };
    const auto digitosSemRepetir = [&](bool inverter) {
        return [&, inverter](const QVariant &v) -> std::optional<QString> {
            if (tabela.contem(v))
                return std::nullopt;
            return inverter ? invertido(v.toString())
                            : std::optional<QString>(modPortarisClientGlobal::SomenteDigitos(v));
        };
    };

    BancoErro erro;
    if (lista == 1) {
        QVariantList v1 { int(m_Configuracao.Numero) };
        v1 << parametrosBloqueio(agora) << aoMinuto;
        erro = ler(sqlPorPerfil(), v1, QStringLiteral("CodigoDeBarras"),
            [&](const QVariant &v) -> std::optional<QString> {
                if (v.isNull())
                    return std::nullopt;
                return invertePerfil ? invertido(v.toString())
                                     : std::optional<QString>(v.toString());
            });
        QVariantList v2 { int(m_Configuracao.Numero), agora };
        v2 << parametrosBloqueio(agora) << aoMinuto;
        if (erro.ok())
            erro = ler(sqlPorExcecao(), v2, QStringLiteral("CodigoDeBarras"),
                digitosSemRepetir(invertePerfil));
        QVariantList v3 { int(m_Configuracao.Numero) };
        v3 << parametrosBloqueio(agora) << agora;
        if (erro.ok())
            erro = ler(sqlProvisorios(), v3, QStringLiteral("NumeroCartao"),
                digitosSemRepetir(m_Modelo.TipoLeitor == 7));
    } else {
        erro = ler(QStringLiteral("SELECT NUM_CARTAO FROM Cartoes WHERE Offline = ?"), { true },
            QStringLiteral("NUM_CARTAO"), [&](const QVariant &v) -> std::optional<QString> {
                if (m_Modelo.TipoLeitor == 7) {
                    const std::optional<QString> convertido = invertido(v.toString());
                    return !convertido || tabela.contem(*convertido) ? std::nullopt : convertido;
                }
                return tabela.contem(v)
                    ? std::nullopt
                    : std::optional<QString>(modPortarisClientGlobal::SomenteDigitos(v));
            });
    }
    if (!erro.ok())
        return { {}, erro };

    const int tamanho = m_Modelo.ZarvoNet3 ? ComandoZarvo::TamanhoListaOfflineEstendida
                                           : ComandoZarvo::TamanhoListaOffline;
    ListaOfflineMontada montada;
    montada.registro
        = registroDaLista(tabela.valores(), m_Configuracao.NumDigitos, tamanho, montada.deixadas);
    if (montada.deixadas > 0)
        RegistroDebug::Gravar(
            QStringLiteral("Zarvo %1: offline list full, %2 cards left out of the %3 bytes")
                .arg(m_Configuracao.Numero)
                .arg(montada.deixadas)
                .arg(tamanho));
    return montada;
}

bool CZarvo::EnviaLista()
{
    ListaOfflineMontada lista = MontarListaOffline();
    m_ErroListaOffline = lista.erro;
    if (!lista.erro.ok())
        return false;
    if (m_contexto.Conhecidos().LinhaAcesso(m_Configuracao.Numero))
        return ZarvoEnvia(lista.registro, ComandoZarvo::ListaOfflineEstendida,
            ComandoZarvo::TamanhoListaOfflineEstendida);
    return ZarvoEnvia(
        lista.registro, ComandoZarvo::ListaOffline, ComandoZarvo::TamanhoListaOffline);
}
