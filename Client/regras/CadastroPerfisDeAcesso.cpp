/*
 * Keeps a profile's items, each joining an access location, a time zone and a number of entries,
 * in a grid that is rewritten as a whole when the profile is saved. Confirming, editing or
 * removing an item and deleting the profile first ask direito what the logged-in operator may
 * release, and each caller turns the answer into its own refusal. The person's own time zone is a
 * special code in the grid and null in the database; an uncontrolled number of entries is null in
 * both and shown as "X".
 */
#include "CadastroPerfisDeAcesso.h"

#include "ApoioCadastro.h"
#include "IContextoCadastro.h"
#include "Registros.h"
#include "modInternacional.h"
#include "modOperador.h"

#include <shared/modGlobal.h>
#include <shared/modPortarisClientGlobal.h>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloPerfis = 1801;
constexpr qint32 kLocal = 1808;
constexpr qint32 kZonaDeTempo = 1809;
constexpr qint32 kEntradas = 1810;
constexpr qint32 kZonaDaPessoa = 1811;
constexpr qint32 kNaoEditaLocal = 1812;
constexpr qint32 kNaoEditaZona = 1813;
constexpr qint32 kNaoExcluiItem = 1814;
constexpr qint32 kLocalInvalido = 1815;
constexpr qint32 kZonaInvalida = 1816;
constexpr qint32 kEntradasInvalidas = 1817;
constexpr qint32 kNaoLiberaLocal = 1818;
constexpr qint32 kNaoLiberaZona = 1819;
constexpr qint32 kNaoExcluiPerfil = 1820;
constexpr qint32 kDescricaoInvalidaPerfis = 1821;
constexpr qint32 kUsadoPorFuncionario = 1822;
constexpr qint32 kUsadoPorVisitante = 1823;
constexpr qint32 kDescricaoRepetidaPerfis = 1824;
constexpr qint32 kProcuraDescricaoPerfis = 1825;
constexpr qint32 kErro = 7801;

const QString CodPerfil = QStringLiteral("COD_PERFIL");
const QString Local = QStringLiteral("Local");
const QString Zona = QStringLiteral("Zona");
const QString Entradas = QStringLiteral("Entradas");
const QString CodLocalDoItem = QStringLiteral("COD_LOCAL");
const QString CodZonaDoItem = QStringLiteral("COD_ZT");
const QString NumEntradas = QStringLiteral("NumEntradas");
const QString NaoControlado = QStringLiteral("X");

QString CodigoPerfil(const QVariantMap &linha)
{
    return ConjuntoRegistros::valor(linha, CodPerfil).toString();
}

// The refusals of the grid's buttons and of the deletion are plain boxes.
void Aviso(qint32 texto)
{
    AvisoCadastro(modInternacional::CarregarTexto(texto), modGlobal::vbCritical, kTituloPerfis);
}

// Builds a row with both the texts shown and the values written. NumEntradas is not a grid column
// but travels with the row, since the save could not get a number back from "X": 3 is shown as "3"
// and kept as 3, null is shown as "X" and kept as null. With the person's own zone the zone text
// passed in is ignored.
QVariantMap LinhaItem(const QString &local, qint32 codLocal, const QVariant &zona, qint32 codZona,
    const QVariant &entradas)
{
    return { { Local, local },
        { Zona,
            codZona == CadastroPerfisDeAcesso::ZonaDaPessoa
                ? modInternacional::CarregarTexto(kZonaDaPessoa)
                : zona.toString() },
        { Entradas, entradas.isNull() ? NaoControlado : QString::number(entradas.toInt()) },
        { CodLocalDoItem, codLocal }, { CodZonaDoItem, codZona }, { NumEntradas, entradas } };
}

} // namespace

CadastroPerfisDeAcesso::CadastroPerfisDeAcesso(IContextoCadastro &contexto, CVelBarCadastro &bar)
    : CadastroPorDescricao(contexto, bar,
        { kTituloPerfis, kProcuraDescricaoPerfis, kDescricaoInvalidaPerfis,
            kDescricaoRepetidaPerfis, true })
    // Widths in twips as the window was designed, every cell centred.
    , m_itens(
          { { Local, modInternacional::CarregarTexto(kLocal), false, 3400, Qt::AlignCenter },
              { Zona, modInternacional::CarregarTexto(kZonaDeTempo), false, 3400, Qt::AlignCenter },
              { Entradas, modInternacional::CarregarTexto(kEntradas), false, 700, Qt::AlignCenter },
              { CodLocalDoItem, QStringLiteral("CodLocal"), true },
              { CodZonaDoItem, QStringLiteral("CodZona"), true } },
          true)
{ }

DescricaoCadastro CadastroPerfisDeAcesso::Descricao(IContextoCadastro &contexto)
{
    DescricaoCadastro d { QStringLiteral("PerfisDeAcesso"), CodPerfil, QStringLiteral("Descricao"),
        { QStringLiteral("Descricao") } };
    d.auditoria = AuditoriaPelaPolitica(
        contexto, &CSecurityPolicy::IsAuditing_Perfil, QStringLiteral("PERFIL"),
        [](const QVariantMap &l) -> QString {
            return QStringLiteral("INC/ALT Perfil:") + CodigoPerfil(l);
        },
        [](const QVariantMap &l) -> QString {
            return QStringLiteral("DEL Perfil:") + CodigoPerfil(l);
        });
    return d;
}

void CadastroPerfisDeAcesso::Read()
{
    m_itens.Limpar();
    // An item whose time zone is gone reads as the person's own.
    const ErroBanco erro = CarregarFilhos(m_contexto.Conexao(),
        QStringLiteral("SELECT PerfisDeAcessoDados.NumEntradas AS NumEntradas, "
                       "LocaisDeAcesso.Descricao AS DescricaoLocal, "
                       "ZonasDeTempo.Descricao AS DescricaoZonasDeTempo, "
                       "LocaisDeAcesso.COD_LOCAL AS COD_LOCAL, ZonasDeTempo.COD_ZT AS COD_ZT "
                       "FROM (PerfisDeAcessoDados LEFT JOIN ZonasDeTempo ON "
                       "PerfisDeAcessoDados.COD_ZT = ZonasDeTempo.COD_ZT) "
                       "INNER JOIN LocaisDeAcesso ON "
                       "PerfisDeAcessoDados.COD_LOCAL = LocaisDeAcesso.COD_LOCAL "
                       "WHERE PerfisDeAcessoDados.COD_PERFIL = ?"),
        { m_bar.Campo(CodPerfil) }, m_itens, [](const platform::database::Registros &r) {
            // The code is selected from ZonasDeTempo, not from the item, so the left join makes it
            // null both for a stored null and for a zone that no longer exists. The next save then
            // writes null for either.
            const qint32 codZona = r.nulo(CodZonaDoItem)
                ? ZonaDaPessoa
                : static_cast<qint32>(r.inteiro(CodZonaDoItem));
            return LinhaItem(r.texto(QStringLiteral("DescricaoLocal")),
                static_cast<qint32>(r.inteiro(CodLocalDoItem)),
                r.valor(QStringLiteral("DescricaoZonasDeTempo")), codZona,
                r.nulo(NumEntradas) ? QVariant()
                                    : QVariant(static_cast<qint32>(r.inteiro(NumEntradas))));
        });
    if (!erro.ok())
        MostrarErroBanco(erro);
}

void CadastroPerfisDeAcesso::Clear()
{
    m_itens.Limpar();
}

// Tests the location before the zone, so an operator barred from both gets SemLocal.
CadastroPerfisDeAcesso::Direito CadastroPerfisDeAcesso::direito(qint32 codLocal, qint32 codZona)
{
    // The administrator, and everybody where no operator is registered, is
    // never restricted.
    if (m_contexto.Sessao().NivelDeAcesso == SessaoOperador::NivelAdministrador)
        return Direito::Pode;
    // The answer has three states: an empty optional means the lookup failed, and only a filled
    // one holds yes or no. The emptiness test must therefore come before the value is read, here
    // and for the zone below.
    const auto local = modOperador::OperadorPodeLiberarLocal(m_contexto, codLocal);
    if (!local)
        return Direito::Falha;
    if (!*local)
        return Direito::SemLocal;
    // The person's own zone is no registered time zone to look up, so the right to the location is
    // enough.
    if (codZona == ZonaDaPessoa)
        return Direito::Pode;
    const auto zona = modOperador::OperadorPodeLiberarZonaDeTempo(m_contexto, codZona);
    if (!zona)
        return Direito::Falha;
    return *zona ? Direito::Pode : Direito::SemZona;
}

CadastroPerfisDeAcesso::Direito CadastroPerfisDeAcesso::direitoLinha(int linha)
{
    const QVariantMap l = m_itens.Linha(linha);
    return direito(l.value(CodLocalDoItem).toInt(), l.value(CodZonaDoItem).toInt());
}

// Checks the new values and then the operator's right to them, and touches the grid only when both
// pass. It does not look at what the row held before; PodeEditarItem does that and has to be asked
// before the editor opens.
qint32 CadastroPerfisDeAcesso::ConfirmarItem(int linha, const ItemPerfil &item)
{
    qint32 recusa = 0;
    // The first refusal wins. Both codes are known to be present once recusa is still 0, which the
    // dereferences further down rely on.
    if (!item.codLocal)
        recusa = kLocalInvalido;
    else if (!item.codZona)
        recusa = kZonaInvalida;
    else if (item.controlado) {
        bool numero = false;
        const int n = item.entradas.toInt(&numero);
        // toInt alone would read "+5" as 5, so the text must also come back unchanged from
        // SomenteDigitos. "0" fails the n <= 0 test, and a number too large for an int fails the
        // conversion.
        if (!numero || n <= 0
            || modPortarisClientGlobal::SomenteDigitos(item.entradas) != item.entradas)
            recusa = kEntradasInvalidas;
    }
    if (recusa == 0) {
        switch (direito(*item.codLocal, *item.codZona)) {
        case Direito::Pode:
            break;
        case Direito::SemLocal:
            recusa = kNaoLiberaLocal;
            break;
        case Direito::SemZona:
            recusa = kNaoLiberaZona;
            break;
        case Direito::Falha:
            // The right's answer says only that a lookup failed, so the message is taken from the
            // connection's last error.
            MostrarErroBanco(m_contexto.Conexao().ultimoErro());
            return kErro;
        }
    }
    if (recusa != 0) {
        Mensagem(recusa, modGlobal::vbCritical);
        return recusa;
    }
    // An uncontrolled item gets a null number of entries, whatever text was left in the entries
    // field.
    const QVariantMap valores = LinhaItem(item.local, *item.codLocal, item.zona, *item.codZona,
        item.controlado ? QVariant(item.entradas.toInt()) : QVariant());
    if (m_itens.LinhaDeInsercao(linha))
        m_itens.Adicionar(valores);
    else
        m_itens.Alterar(linha, valores);
    return 0;
}

qint32 CadastroPerfisDeAcesso::PodeEditarItem(int linha)
{
    // The insertion row has no location or zone to judge yet; the new item is checked when it is
    // confirmed.
    if (m_itens.LinhaDeInsercao(linha))
        return 0;
    qint32 recusa = 0;
    // Judges the item as it stands in the grid, so an item of a location the operator may not
    // release cannot be turned into one of a location he may.
    switch (direitoLinha(linha)) {
    case Direito::Pode:
        return 0;
    case Direito::SemLocal:
        recusa = kNaoEditaLocal;
        break;
    case Direito::SemZona:
        recusa = kNaoEditaZona;
        break;
    case Direito::Falha:
        MostrarErroBanco(m_contexto.Conexao().ultimoErro());
        return kErro;
    }
    Aviso(recusa);
    return recusa;
}

qint32 CadastroPerfisDeAcesso::ExcluirItem(int linha)
{
    if (m_itens.LinhaDeInsercao(linha))
        return 0;
    switch (direitoLinha(linha)) {
    case Direito::Pode:
        // Removes the item from the grid only; the stored row goes when the profile is saved.
        m_itens.Remover(linha);
        return 0;
    case Direito::SemLocal:
    case Direito::SemZona:
        Aviso(kNaoExcluiItem);
        return kNaoExcluiItem;
    case Direito::Falha:
        MostrarErroBanco(m_contexto.Conexao().ultimoErro());
        return kErro;
    }
    // Each case above returns, so this line serves only a value outside them.
    return kErro;
}

ErroBanco CadastroPerfisDeAcesso::GravarDependentes(ContextoGravacao &contexto)
{
    QList<QVariantList> itens;
    for (const auto &l : m_itens.Linhas()) {
        const qint32 codZona = l.value(CodZonaDoItem).toInt();
        // The special zone code must become null here, as it is no row of ZonasDeTempo. Location 3
        // with the person's own zone and no control is written as 3, null, null after the
        // profile's code.
        itens << QVariantList { l.value(CodLocalDoItem),
            codZona == ZonaDaPessoa ? QVariant() : QVariant(codZona), l.value(NumEntradas) };
    }
    return RegravarFilhos(contexto.conexao,
        QStringLiteral("DELETE FROM PerfisDeAcessoDados WHERE COD_PERFIL = ?"),
        QStringLiteral("INSERT INTO PerfisDeAcessoDados (COD_PERFIL, COD_LOCAL, COD_ZT, "
                       "NumEntradas) VALUES (?, ?, ?, ?)"),
        contexto.chave.toInt(), itens);
}

void CadastroPerfisDeAcesso::BeforeDelete(const QVariantMap &linha, bool &cancelar)
{
    Q_UNUSED(linha);
    // Stops at the first item the operator may not release, so one such item keeps the whole
    // profile and only one message appears. The rows judged are those in the grid, not a fresh
    // read.
    for (int i = 0; i < m_itens.Quantidade(); ++i) {
        switch (direitoLinha(i)) {
        case Direito::Pode:
            // This continue moves the loop to the next item, while the breaks below leave only the
            // switch and fall through to the cancellation.
            continue;
        case Direito::SemLocal:
        case Direito::SemZona:
            Aviso(kNaoExcluiPerfil);
            break;
        case Direito::Falha:
            MostrarErroBanco(m_contexto.Conexao().ultimoErro());
            break;
        }
        cancelar = true;
        return;
    }
}

void CadastroPerfisDeAcesso::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    const auto &tabelas = erro.tabelasReferentes;
    // Funcionarios is tested first, so a profile used by both employees and visitors gets the
    // employees' text. For another table tratado is left as it came, and no message is shown here.
    const qint32 texto = tabelas.contains(QStringLiteral("Funcionarios"), Qt::CaseInsensitive)
        ? kUsadoPorFuncionario
        : tabelas.contains(QStringLiteral("Visitantes"), Qt::CaseInsensitive) ? kUsadoPorVisitante
                                                                              : 0;
    if (texto == 0)
        return;
    Mensagem(texto, modGlobal::vbCritical);
    tratado = true;
}
