/*
 * Keeps a time zone's intervals and its operators in two grids between the database and the
 * editor. Read fills both by the zone's key, the confirming and including methods check an entry
 * and change only the grid, and GravarDependentes rewrites both child tables from the grids. An
 * interval travels as a FaixaZona, which linhaFaixa turns into a grid row and Faixa turns back.
 * The day kinds keep one order throughout, that of ColunasDias.
 */
#include "CadastroZonasDeTempo.h"

#include "ApoioCadastro.h"
#include "IContextoCadastro.h"
#include "Registros.h"
#include "modInternacional.h"

#include <shared/modGlobal.h>

#include <QRegularExpression>

using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloZonas = 2201;
constexpr qint32 kInicio = 2214;
constexpr qint32 kPrimeiroDia = 2216; // 2216 "Seg" to 2223 "Fer"
constexpr qint32 kOperadorZonas = 2224;
constexpr qint32 kOperadorRepetido = 2225;
constexpr qint32 kEscolhaOperador = 2226;
constexpr qint32 kInicioInvalido = 2227;
constexpr qint32 kFimInvalido = 2228;
constexpr qint32 kConflito = 2229;
constexpr qint32 kDescricaoInvalidaZonas = 2230;
constexpr qint32 kUsadaPorFuncionario = 2231;
constexpr qint32 kUsadaPorPerfil = 2232;
constexpr qint32 kDescricaoRepetidaZonas = 2233;
constexpr qint32 kProcuraDescricaoZonas = 2234;

const QString CodZona = QStringLiteral("COD_ZT");
const QString Inicio = QStringLiteral("Inicio");
const QString Fim = QStringLiteral("Fim");
const QString HoraInicio = QStringLiteral("HoraInicio");
const QString HoraFim = QStringLiteral("HoraFim");
const QString NomeOperador = QStringLiteral("Nome");
const QString CodOperador = QStringLiteral("COD_PESSOA");
// Shown in the day cells and compared by Faixa to read each flag back, so writer and reader must
// share this text.
const QString Marca = QStringLiteral("X");
const QString FormatoHora = QStringLiteral("hh:mm");

QString CodigoZona(const QVariantMap &linha)
{
    return ConjuntoRegistros::valor(linha, CodZona).toString();
}

QList<ModeloGradeFilhos::Coluna> ColunasFaixas()
{
    // Widths in twips as the window was designed, every cell centred.
    constexpr int larguraHora = 875;
    constexpr int larguraDia = 375;
    QList<ModeloGradeFilhos::Coluna> c {
        { Inicio, modInternacional::CarregarTexto(kInicio), false, larguraHora, Qt::AlignCenter },
        { Fim, modInternacional::CarregarTexto(kInicio + 1), false, larguraHora, Qt::AlignCenter }
    };
    // Caption and column meet by position: i = 0 is Seg with text 2216, i = 7 is Fer with 2223.
    // The texts must stay consecutive and in the order of ColunasDias.
    for (int i = 0; i < 8; ++i)
        c << ModeloGradeFilhos::Coluna { QLatin1String(CadastroZonasDeTempo::ColunasDias()[i]),
            modInternacional::CarregarTexto(kPrimeiroDia + i), false, larguraDia, Qt::AlignCenter };
    return c;
}

// The minutes of the day an interval covers, as one or two ranges.
QList<std::pair<int, int>> Minutos(const FaixaZona &f)
{
    // Minutes run from 0 to 1439 and both ends count. 08:00 to 12:00 gives {480, 720}; 22:00 to
    // 06:00 is split at midnight into {1320, 1439} and {0, 360}. Equal times give a single minute,
    // not a whole day.
    const int i = f.inicio.hour() * 60 + f.inicio.minute();
    const int e = f.fim.hour() * 60 + f.fim.minute();
    if (i <= e)
        return { { i, e } };
    return { { i, 24 * 60 - 1 }, { 0, e } };
}

} // namespace

// The false lets a description of blanks alone pass as filled. The hidden COD_PESSOA column
// carries the code that IncluirOperador searches and GravarDependentes writes.
CadastroZonasDeTempo::CadastroZonasDeTempo(IContextoCadastro &contexto, CVelBarCadastro &bar)
    : CadastroPorDescricao(contexto, bar,
        { kTituloZonas, kProcuraDescricaoZonas, kDescricaoInvalidaZonas, kDescricaoRepetidaZonas,
            false })
    , m_faixas(ColunasFaixas(), true)
    , m_operadores({ { CodOperador, {}, true },
                       { NomeOperador, modInternacional::CarregarTexto(kOperadorZonas) } },
          true)
{ }

DescricaoCadastro CadastroZonasDeTempo::Descricao(IContextoCadastro &contexto)
{
    DescricaoCadastro d { QStringLiteral("ZonasDeTempo"), CodZona, QStringLiteral("Descricao"),
        { QStringLiteral("Descricao") } };
    // The zone's own switch guards its deletion entry too.
    d.auditoria = AuditoriaPelaPolitica(
        contexto, &CSecurityPolicy::IsAuditing_ZonaDeTempo, QStringLiteral("ZONA_DE_TEMPO"),
        [](const QVariantMap &l) -> QString {
            return QStringLiteral("INC/ALT ZT:") + CodigoZona(l);
        },
        [](const QVariantMap &l) -> QString { return QStringLiteral("DEL ZT:") + CodigoZona(l); });
    return d;
}

// The names serve as grid keys and as columns of ZonasDeTempoDados. Their order is also that of
// FaixaZona::dias, of the day captions and of the INSERT in GravarDependentes, so a change here
// must be made in each of them.
const std::array<const char *, 8> &CadastroZonasDeTempo::ColunasDias()
{
    static const std::array<const char *, 8> dias { "Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom",
        "Fer" };
    return dias;
}

std::optional<QTime> CadastroZonasDeTempo::LerHora(const QString &texto)
{
    // "7:30" fails the pattern for want of a digit; "24:00" passes it and is refused by the range
    // check below.
    static const QRegularExpression formato(QStringLiteral("^([0-9]{2}):([0-9]{2})$"));
    const auto m = formato.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int n = m.captured(2).toInt();
    if (h > 23 || n > 59)
        return std::nullopt;
    return QTime(h, n);
}

bool CadastroZonasDeTempo::Conflita(const FaixaZona &a, const FaixaZona &b)
{
    bool dia = false;
    for (size_t j = 0; j < a.dias.size(); ++j)
        dia = dia || (a.dias[j] && b.dias[j]);
    if (!dia)
        return false;
    for (const auto &[i1, f1] : Minutos(a)) {
        for (const auto &[i2, f2] : Minutos(b)) {
            // Two closed ranges meet when each starts no later than the other ends. 08:00 to 12:00
            // and 12:00 to 14:00 conflict, as both hold minute 720; with the second starting at
            // 12:01, 721 <= 720 fails and they do not.
            if (i1 <= f2 && i2 <= f1)
                return true;
        }
    }
    return false;
}

QVariantMap CadastroZonasDeTempo::linhaFaixa(const FaixaZona &faixa)
{
    // Each time goes in twice: as text for the grid to show, and as a QTime that Faixa reads back
    // without parsing.
    QVariantMap l { { Inicio, faixa.inicio.toString(FormatoHora) },
        { Fim, faixa.fim.toString(FormatoHora) }, { HoraInicio, faixa.inicio },
        { HoraFim, faixa.fim } };
    for (size_t i = 0; i < faixa.dias.size(); ++i)
        l.insert(QLatin1String(ColunasDias()[i]), faixa.dias[i] ? Marca : QString());
    return l;
}

FaixaZona CadastroZonasDeTempo::Faixa(int linha) const
{
    const QVariantMap l = m_faixas.Linha(linha);
    FaixaZona f { l.value(HoraInicio).toTime(), l.value(HoraFim).toTime(), {} };
    for (size_t i = 0; i < f.dias.size(); ++i)
        f.dias[i] = l.value(QLatin1String(ColunasDias()[i])).toString() == Marca;
    return f;
}

ErroBanco CadastroZonasDeTempo::carregar(qint32 codZona)
{
    auto &conexao = m_contexto.Conexao();
    const ErroBanco erro = CarregarFilhos(conexao,
        QStringLiteral("SELECT * FROM ZonasDeTempoDados WHERE COD_ZT = ? ORDER BY Inicio, Fim"),
        { codZona }, m_faixas, [](const platform::database::Registros &r) {
            // Stored as "hh:nn:ss"; the grid keeps the minute.
            const QTime i = QTime::fromString(r.texto(Inicio).left(5), FormatoHora);
            // Cutting the seconds undoes what GravarDependentes adds: a stored end of 12:00:59
            // becomes 12:00 again.
            const QTime f = QTime::fromString(r.texto(Fim).left(5), FormatoHora);
            FaixaZona faixa { i, f, {} };
            for (size_t d = 0; d < faixa.dias.size(); ++d)
                faixa.dias[d] = r.booleano(QLatin1String(ColunasDias()[d]));
            return linhaFaixa(faixa);
        });
    // After a failure here the operators are not read, and their grid stays as empty as Read left
    // it.
    if (!erro.ok())
        return erro;
    return CarregarFilhos(conexao,
        QStringLiteral("SELECT Funcionarios.COD_PESSOA AS COD_PESSOA, Funcionarios.Nome AS Nome "
                       "FROM ZonasDeTempoPermissoes INNER JOIN Funcionarios ON "
                       "ZonasDeTempoPermissoes.COD_PESSOA = Funcionarios.COD_PESSOA "
                       "WHERE ZonasDeTempoPermissoes.COD_ZT = ? ORDER BY Funcionarios.Nome"),
        { codZona }, m_operadores, [](const platform::database::Registros &o) {
            return QVariantMap { { CodOperador, static_cast<qint32>(o.inteiro(CodOperador)) },
                { NomeOperador, o.texto(NomeOperador) } };
        });
}

void CadastroZonasDeTempo::Read()
{
    // Emptied first, so that a failed load cannot leave the previous zone's rows on show under
    // this one.
    m_faixas.Limpar();
    m_operadores.Limpar();
    if (const auto erro = carregar(m_bar.Campo(CodZona).toInt()); !erro.ok())
        MostrarErroBanco(erro);
}

void CadastroZonasDeTempo::Clear()
{
    m_faixas.Limpar();
    m_operadores.Limpar();
}

qint32 CadastroZonasDeTempo::ConfirmarFaixa(
    int linha, const QString &inicio, const QString &fim, const std::array<bool, 8> &dias)
{
    // Both times are checked before the grid is touched, so a refusal leaves it as it was. An end
    // earlier than the start is accepted, since it means an interval across midnight.
    const auto i = LerHora(inicio);
    if (!i) {
        Mensagem(kInicioInvalido, modGlobal::vbCritical);
        return kInicioInvalido;
    }
    const auto f = LerHora(fim);
    if (!f) {
        Mensagem(kFimInvalido, modGlobal::vbCritical);
        return kFimInvalido;
    }
    const FaixaZona faixa { *i, *f, dias };
    const bool nova = m_faixas.LinhaDeInsercao(linha);
    for (int r = 0; r < m_faixas.Quantidade(); ++r) {
        // The row being edited is skipped, as its old interval would often clash with its own new
        // version. A new interval is compared with every row.
        if ((nova || r != linha) && Conflita(faixa, Faixa(r))) {
            Mensagem(kConflito, modGlobal::vbCritical);
            return kConflito;
        }
    }
    if (nova)
        m_faixas.Adicionar(linhaFaixa(faixa));
    else
        m_faixas.Alterar(linha, linhaFaixa(faixa));
    return 0;
}

qint32 CadastroZonasDeTempo::IncluirOperador(std::optional<qint32> codPessoa, const QString &nome)
{
    if (!codPessoa) {
        Mensagem(kEscolhaOperador, modGlobal::vbExclamation);
        return kEscolhaOperador;
    }
    // The code decides, not the name, so two people with the same name can both be listed.
    if (m_operadores.Procurar(CodOperador, *codPessoa) >= 0) {
        Mensagem(kOperadorRepetido, modGlobal::vbExclamation);
        return kOperadorRepetido;
    }
    m_operadores.Adicionar({ { CodOperador, *codPessoa }, { NomeOperador, nome } });
    return 0;
}

ErroBanco CadastroZonasDeTempo::GravarDependentes(ContextoGravacao &contexto)
{
    const qint32 codZona = contexto.chave.toInt();
    QList<QVariantList> faixas;
    for (int r = 0; r < m_faixas.Quantidade(); ++r) {
        const FaixaZona f = Faixa(r);
        // The whole start minute and the whole end minute.
        const QString inicio = f.inicio.toString(FormatoHora) + QStringLiteral(":00");
        // An end of 12:00 is stored as 12:00:59, in step with Conflita, which counts the end
        // minute as part of the interval.
        const QString fim = f.fim.toString(FormatoHora) + QStringLiteral(":59");
        QVariantList valores { inicio, fim };
        // The eight flags follow the two times in the order Seg to Fer of the INSERT below; with
        // the zone's code in front they fill its eleven placeholders.
        for (bool d : f.dias)
            valores << d;
        faixas << valores;
    }
    // The stored intervals are replaced as a whole by those in the grid, so removed rows need no
    // tracking. An error returns at once, before the operators are written.
    if (auto e = RegravarFilhos(contexto.conexao,
            QStringLiteral("DELETE FROM ZonasDeTempoDados WHERE COD_ZT = ?"),
            QStringLiteral("INSERT INTO ZonasDeTempoDados (COD_ZT, Inicio, Fim, Seg, Ter, Qua, "
                           "Qui, Sex, Sab, Dom, Fer) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            codZona, faixas);
        !e.ok())
        return e;
    QList<QVariantList> operadores;
    for (const auto &linha : m_operadores.Linhas())
        operadores << QVariantList { linha.value(CodOperador) };
    return RegravarFilhos(contexto.conexao,
        QStringLiteral("DELETE FROM ZonasDeTempoPermissoes WHERE COD_ZT = ?"),
        QStringLiteral("INSERT INTO ZonasDeTempoPermissoes (COD_ZT, COD_PESSOA) VALUES (?, ?)"),
        codZona, operadores);
}

void CadastroZonasDeTempo::OnDeleteError(const ErroCadastro &erro, bool &tratado)
{
    qint32 texto = 0;
    // Two passes give Funcionarios priority whatever the order of the list: if profiles refer to
    // the zone as well, the second pass finds texto already set and leaves it.
    for (const auto &t : erro.tabelasReferentes) {
        if (t.compare(QStringLiteral("Funcionarios"), Qt::CaseInsensitive) == 0)
            texto = kUsadaPorFuncionario;
    }
    for (const auto &t : erro.tabelasReferentes) {
        if (texto == 0 && t.startsWith(QStringLiteral("PerfisDeAcesso"), Qt::CaseInsensitive))
            texto = kUsadaPorPerfil;
    }
    // No known table refers to the zone, so tratado stays as it was and no message is shown here.
    if (texto == 0)
        return;
    Mensagem(texto, modGlobal::vbCritical);
    tratado = true;
}
