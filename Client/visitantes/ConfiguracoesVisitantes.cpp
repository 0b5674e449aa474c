/*
 * Reads, checks and saves the single row that holds the visitor defaults. lerConfigVisitantes
 * turns it into a Linha in which a NULL column stays distinct from false or 0; Ler and Gravar
 * share it, and PadroesDe makes usable defaults of the result or gives none. For an edit, the
 * Linha read at the start is kept and handed to Gravar, which reads the row again inside a
 * transaction and writes nothing if the two differ. Gravar does not call Verificar, so the caller
 * runs that check first.
 */
#include "ConfiguracoesVisitantes.h"

#include <Conexao.h>
#include <Transacao.h>

#include <QDateTime>

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Motor;
using platform::database::Registros;
using platform::database::ResultadoBanco;

namespace {

constexpr auto kColunasConfigVisitantes
    = "ConfiguraVisitantes, COD_ZT, COD_PERFIL, COD_VISITADO, IgnorarRota, IgnorarAntiPassback, "
      "IgnorarEntradas, TempoVisita, SenhaAcesso";

// The day a time of day is stored on, as the older programs stored times.
const QDate kDiaDoTempoVisita(1899, 12, 30);

// NULL is kept apart from false: PadroesDe gives no defaults when a flag is missing, while a plain
// toBool would turn it into a choice nobody made.
std::optional<bool> logicoConfig(const Registros &r, const char *campo)
{
    const QVariant v = r.valor(QLatin1String(campo));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toBool();
}

// toInt alone would make NULL a 0, which PadroesDe would accept as a stored code.
std::optional<qint32> codigoConfig(const Registros &r, const char *campo)
{
    const QVariant v = r.valor(QLatin1String(campo));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

ResultadoBanco<std::optional<ConfiguracoesVisitantes::Linha>> lerConfigVisitantes(
    Conexao &conexao, bool bloquear)
{
    // SQLite has no row locks: its writer is alone in the file.
    const bool comBloqueio = bloquear && conexao.motor() == Motor::PostgreSQL;
    // The lock lasts until the transaction ends, so on PostgreSQL nobody can change the row
    // between Gravar's comparison and its update.
    Registros r
        = conexao.consultar(QStringLiteral("SELECT %1 FROM ConfiguracoesVisitantes%2")
                                .arg(QLatin1String(kColunasConfigVisitantes),
                                    comBloqueio ? QStringLiteral(" FOR UPDATE") : QString()));
    if (!r.ok())
        return r.erro();
    // An empty table is a successful read holding nullopt, not an error; Gravar relies on this to
    // create the row again.
    if (r.vazio())
        return std::optional<ConfiguracoesVisitantes::Linha>();
    r.primeiro();
    ConfiguracoesVisitantes::Linha l;
    l.configura = logicoConfig(r, "ConfiguraVisitantes");
    l.zona = codigoConfig(r, "COD_ZT");
    l.perfil = codigoConfig(r, "COD_PERFIL");
    l.visitado = codigoConfig(r, "COD_VISITADO");
    l.ignorarRota = logicoConfig(r, "IgnorarRota");
    l.ignorarAntiPassback = logicoConfig(r, "IgnorarAntiPassback");
    l.ignorarEntradas = logicoConfig(r, "IgnorarEntradas");
    const QVariant tempo = r.valor(QStringLiteral("TempoVisita"));
    if (tempo.isValid() && !tempo.isNull()) {
        // The date and the seconds are cut here, so 02:30:45 on any day reads as 02:30 and equal
        // durations compare equal in Gravar and Auditoria. A value without a valid time stays
        // nullopt, like NULL.
        const QTime t = tempo.toDateTime().time();
        if (t.isValid())
            l.tempoVisita = QTime(t.hour(), t.minute());
    }
    const QVariant senha = r.valor(QStringLiteral("SenhaAcesso"));
    if (senha.isValid() && !senha.isNull())
        l.senhaAcesso = senha.toString();
    return std::optional<ConfiguracoesVisitantes::Linha>(l);
}

} // namespace

ResultadoBanco<std::optional<ConfiguracoesVisitantes::Linha>> ConfiguracoesVisitantes::Ler(
    Conexao &conexao)
{
    return lerConfigVisitantes(conexao, false);
}

std::optional<ConfiguracoesVisitantes::Padroes> ConfiguracoesVisitantes::PadroesDe(
    const std::optional<Linha> &linha)
{
    if (!linha || !linha->configura.value_or(false))
        return std::nullopt;
    const Linha &l = *linha;
    // These test whether a value is there, not what it is: a flag stored as false or a code of 0
    // passes, a NULL does not. The password is not tested, as defaults can do without one.
    if (!l.zona || !l.perfil || !l.visitado || !l.tempoVisita || !l.ignorarRota
        || !l.ignorarAntiPassback || !l.ignorarEntradas)
        return std::nullopt;
    Padroes p;
    p.zona = *l.zona;
    p.perfil = *l.perfil;
    p.visitado = *l.visitado;
    p.ignorarRota = *l.ignorarRota;
    p.ignorarAntiPassBack = *l.ignorarAntiPassback;
    p.ignorarEntradas = *l.ignorarEntradas;
    p.tempoVisita = *l.tempoVisita;
    p.senhaAcesso = l.senhaAcesso.value_or(QString());
    return p;
}

ResultadoBanco<std::optional<ConfiguracoesVisitantes::Padroes>> ConfiguracoesVisitantes::LerPadroes(
    Conexao &conexao)
{
    auto linha = Ler(conexao);
    if (!linha.ok())
        return linha.erro();
    return PadroesDe(linha.valor());
}

std::optional<QTime> ConfiguracoesVisitantes::LerTempoVisita(const QString &texto)
{
    if (texto.size() != 5 || texto.at(2) != u':')
        return std::nullopt;
    bool okH = false;
    bool okM = false;
    const int h = texto.left(2).toInt(&okH);
    const int m = texto.mid(3, 2).toInt(&okM);
    // toInt also takes a sign or a space, so "+5:30" would read as 5 hours; the digit tests turn
    // it away.
    if (!okH || !okM || !texto.at(0).isDigit() || !texto.at(1).isDigit() || !texto.at(3).isDigit()
        || !texto.at(4).isDigit())
        return std::nullopt;
    if (h > 23 || m > 59 || (h == 0 && m == 0))
        return std::nullopt;
    return QTime(h, m);
}

ConfiguracoesVisitantes::Verificacao ConfiguracoesVisitantes::Verificar(const Edicao &edicao)
{
    if (!edicao.habilitada)
        return Verificacao::Aceita;
    if (!edicao.zona)
        return Verificacao::ZonaInvalida;
    if (!edicao.perfil)
        return Verificacao::PerfilInvalido;
    if (!LerTempoVisita(edicao.tempoVisita))
        return Verificacao::TempoInvalido;
    // Blank text passes as no password; anything else has to read as a number, so "1234" passes
    // and "12a4" does not.
    const QString senha = edicao.senhaAcesso.trimmed();
    if (!senha.isEmpty()) {
        bool numero = false;
        senha.toDouble(&numero);
        if (!numero)
            return Verificacao::SenhaInvalida;
    }
    return Verificacao::Aceita;
}

QStringList ConfiguracoesVisitantes::Auditoria(
    const std::optional<Linha> &lida, const Edicao &edicao)
{
    QStringList entradas;
    if (!edicao.habilitada || !lida)
        return entradas;
    const Linha &l = *lida;
    // armazenado is the stored optional and novo the plain new value; the entry names the field
    // and carries neither value. With zone 3 stored and 5 chosen it reads "Configuração
    // Visitantes: Zona de Tempo".
    auto comparar = [&entradas](const auto &armazenado, const auto &novo, const char *texto) {
        if (armazenado && *armazenado != novo)
            entradas << QStringLiteral("Configuração Visitantes: ") + QString::fromUtf8(texto);
    };
    comparar(l.zona, edicao.zona.value_or(0), "Zona de Tempo");
    comparar(l.perfil, edicao.perfil.value_or(0), "Perfil de Acesso");
    if (edicao.visitado)
        comparar(l.visitado, *edicao.visitado, "Visitado");
    // The boxes say "controlled" and the columns "ignore", hence the negation: a ticked route
    // against a stored true compares true with false and gives an entry.
    comparar(l.ignorarRota, !edicao.rota, "Ignorar Rota");
    comparar(l.ignorarAntiPassback, !edicao.antipassback, "Ignorar Anti-Passback");
    comparar(l.ignorarEntradas, !edicao.entradas, "Ignorar Entradas");
    // By hours and minutes: the date the duration is stored on means
    // nothing.
    const QTime novo = LerTempoVisita(edicao.tempoVisita).value_or(QTime());
    comparar(l.tempoVisita, novo, "Tempo de Visita");
    comparar(l.senhaAcesso, edicao.senhaAcesso, "Senha de Acesso");
    return entradas;
}

ResultadoBanco<ConfiguracoesVisitantes::Gravacao> ConfiguracoesVisitantes::Gravar(Conexao &conexao,
    const std::optional<Linha> &lida, const Edicao &edicao,
    const std::function<bool(const QString &)> &auditar)
{
    platform::database::Transacao transacao(conexao);
    if (!transacao.ativa())
        return transacao.erro();
    const auto atual = lerConfigVisitantes(conexao, true);
    if (!atual.ok())
        return atual.erro();
    // Linha's == covers each field, NULLs too, and a row that appeared or vanished since the read
    // also differs. lida must therefore be what Ler returned, unaltered.
    if (atual.valor() != lida)
        return Gravacao::AlteradaPorOutra;
    // The insert has to come before the updates: they have no WHERE and would change nothing in an
    // empty table.
    if (!lida) {
        // The row as the database is created with it, so that the dialog
        // works on a database that lost it.
        const auto r = conexao.executar(
            QStringLiteral("INSERT INTO ConfiguracoesVisitantes (ConfiguraVisitantes, COD_ZT, "
                           "COD_PERFIL, COD_VISITADO, IgnorarRota, IgnorarAntiPassback, "
                           "IgnorarEntradas) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { false, 0, 0, 0, true, true, true });
        if (!r.ok())
            return r.erro;
    }
    // The entries are made before the update, and a refused one leaves the function before
    // confirmar.
    for (const QString &entrada : Auditoria(lida, edicao)) {
        if (!auditar(entrada))
            return ErroBanco::outro(QStringLiteral("the audit entry could not be written"));
    }
    platform::database::Execucao r;
    if (edicao.habilitada) {
        const QTime tempo = LerTempoVisita(edicao.tempoVisita).value_or(QTime(0, 0));
        r = conexao.executar(
            QStringLiteral(
                "UPDATE ConfiguracoesVisitantes SET ConfiguraVisitantes = ?, COD_ZT = ?, "
                "COD_PERFIL = ?, COD_VISITADO = ?, IgnorarRota = ?, "
                "IgnorarAntiPassback = ?, IgnorarEntradas = ?, TempoVisita = ?, "
                "SenhaAcesso = ?"),
            { true, edicao.zona.value_or(0), edicao.perfil.value_or(0), edicao.visitado.value_or(0),
                !edicao.rota, !edicao.antipassback, !edicao.entradas,
                QDateTime(kDiaDoTempoVisita, tempo),
                edicao.senhaAcesso.isNull() ? QString(QLatin1String("")) : edicao.senhaAcesso });
    } else {
        // Only the switch is written, so the zone, the profile and the other columns keep their
        // values for when the defaults are switched on again.
        r = conexao.executar(
            QStringLiteral("UPDATE ConfiguracoesVisitantes SET ConfiguraVisitantes = ?"),
            { false });
    }
    if (!r.ok())
        return r.erro;
    if (auto e = transacao.confirmar(); !e.ok())
        return e;
    return Gravacao::Gravada;
}
