/*
 * Keeps one terminal's siren schedules in a list and edits them through a single entry. Incluir or
 * Editar fills the entry and opens it, the caller changes it through Entrada(), and Confirmar
 * checks it and puts it in the list, while Cancelar just closes it. Carregar and Gravar move the
 * whole list from and to HorariosSirene, with the weekdays packed into one number. Positions given
 * by callers count from 1, the list from 0.
 */
#include "SirenesZarvo.h"

#include "modGlobal.h"
#include "modInternacional.h"

#include <QDateTime>

using platform::database::Conexao;
using platform::database::ErroBanco;

namespace {

constexpr qint32 kTituloSirenes = 1401;
// A day is needed to store a time in a date column; Carregar takes back the time of day alone.
const QDate kDiaDasHoras(1899, 12, 30);

MensagemZarvo aviso(qint32 id, const QString &texto)
{
    return { id, texto, modGlobal::vbExclamation, modInternacional::CarregarTexto(kTituloSirenes),
        false };
}

QString horaMinuto(const QTime &t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

} // namespace

std::array<bool, 7> CSirene::Dias() const
{
    return { Segunda, Terca, Quarta, Quinta, Sexta, Sabado, Domingo };
}

void CSirene::DefinirDias(const std::array<bool, 7> &d)
{
    Segunda = d[0];
    Terca = d[1];
    Quarta = d[2];
    Quinta = d[3];
    Sexta = d[4];
    Sabado = d[5];
    Domingo = d[6];
}

int CSirene::DiasHabilitados() const
{
    const auto d = Dias();
    int mascara = 0;
    for (int i = 0; i < 7; ++i) {
        // Monday and Wednesday give 1 + 4 = 5, all seven days 127.
        if (d[i])
            mascara += 1 << i;
    }
    return mascara;
}

void CSirene::DefinirDiasHabilitados(int mascara)
{
    std::array<bool, 7> d {};
    // Bits above the seventh are ignored: 133 (128 + 5) sets Monday and Wednesday, as 5 does.
    for (int i = 0; i < 7; ++i)
        d[i] = (mascara & (1 << i)) != 0;
    DefinirDias(d);
}

QString SirenesZarvo::TextoEntrada(const CSirene &s)
{
    QString texto = horaMinuto(s.Horario) + QStringLiteral(" - ");
    const auto d = s.Dias();
    for (int i = 0; i < 7; ++i) {
        // The texts 1536 to 1542 must follow the order of Dias(), Monday first. Each day adds a
        // trailing "/", and the last one is cut below.
        if (d[i])
            texto += modInternacional::CarregarTexto(1536 + i) + QLatin1Char('/');
    }
    // Without a day the blank of " - " goes, as the list always showed it.
    texto.chop(1);
    if (s.Desativada)
        texto += QStringLiteral(" - ") + modInternacional::CarregarTexto(1543);
    return texto;
}

QStringList SirenesZarvo::Entradas() const
{
    QStringList entradas;
    for (const CSirene &s : m_sirenes)
        entradas << TextoEntrada(s);
    return entradas;
}

std::optional<MensagemZarvo> SirenesZarvo::Incluir()
{
    if (m_sirenes.size() >= kLimite) {
        return aviso(1503,
            modInternacional::CarregarTextoParametros(
                1503, { QStringLiteral("|1"), QString::number(kLimite) }));
    }
    // Midnight is given explicitly because a default QTime is invalid.
    m_entrada = CSirene { QTime(0, 0) };
    m_modo = Inclusao;
    return std::nullopt;
}

void SirenesZarvo::Editar(int posicao)
{
    if (posicao < 1 || posicao > m_sirenes.size())
        return;
    // The entry is a copy, so the listed schedule stays as it was until Confirmar, and Cancelar
    // has nothing to undo.
    m_entrada = m_sirenes.at(posicao - 1);
    m_modo = Alteracao;
}

std::optional<MensagemZarvo> SirenesZarvo::Confirmar(int posicao)
{
    if (m_modo == Nenhum)
        return std::nullopt;
    // A refusal returns with the mode unchanged: the entry stays open with its values for
    // correction.
    if (m_entrada.DiasHabilitados() == 0)
        return aviso(1500, modInternacional::CarregarTexto(1500));
    // Two schedules of one terminal never share a time, whatever their days.
    for (int p = 1; p <= m_sirenes.size(); ++p) {
        // Times are compared as "HH:mm", so seconds cannot hide a clash. A changed schedule is not
        // compared with itself, which lets its days be altered while its time stays.
        if (horaMinuto(m_sirenes.at(p - 1).Horario) == horaMinuto(m_entrada.Horario)
            && (m_modo == Inclusao || p != posicao))
            return aviso(1501, modInternacional::CarregarTexto(1501));
    }
    CSirene nova = m_entrada;
    nova.Horario = QTime(m_entrada.Horario.hour(), m_entrada.Horario.minute());
    if (m_modo == Inclusao)
        m_sirenes.append(nova);
    else if (posicao >= 1 && posicao <= m_sirenes.size())
        m_sirenes[posicao - 1] = nova;
    m_modo = Nenhum;
    return std::nullopt;
}

void SirenesZarvo::Cancelar()
{
    m_modo = Nenhum;
}

void SirenesZarvo::Excluir(int posicao)
{
    if (posicao < 1 || posicao > m_sirenes.size())
        return;
    m_sirenes.removeAt(posicao - 1);
}

void SirenesZarvo::Limpar()
{
    m_sirenes.clear();
    m_modo = Nenhum;
}

ErroBanco SirenesZarvo::Carregar(Conexao &conexao, qint32 numero)
{
    // Clearing before the query means a failed read leaves an empty list and a closed entry, not
    // the schedules of another terminal.
    Limpar();
    auto r = conexao.consultar(QStringLiteral("SELECT Horario, DiasHabilitados, Desativada "
                                              "FROM HorariosSirene WHERE NumZarvo = ? "
                                              "ORDER BY Horario"),
        { numero });
    if (!r.ok())
        return r.erro();
    for (r.primeiro(); !r.eof(); r.proximo()) {
        CSirene s;
        const QVariant h = r.valor(0);
        // The column may arrive as a date and time or as text. A text such as "7:05" makes no
        // valid date, so it is parsed as hours and minutes.
        s.Horario = h.canConvert<QDateTime>() && h.toDateTime().isValid()
            ? h.toDateTime().time()
            : QTime::fromString(h.toString(), QStringLiteral("H:mm"));
        s.Horario = QTime(s.Horario.hour(), s.Horario.minute());
        s.DefinirDiasHabilitados(r.valor(1).toInt());
        s.Desativada = r.valor(2).toBool();
        m_sirenes.append(s);
    }
    return {};
}

ErroBanco SirenesZarvo::Gravar(Conexao &conexao, qint32 numero) const
{
    // All rows are deleted before the list is inserted again, so the caller must roll back on an
    // error, or the old schedules are lost with the new ones half written.
    auto e = conexao.executar(
        QStringLiteral("DELETE FROM HorariosSirene WHERE NumZarvo = ?"), { numero });
    if (!e.ok())
        return e.erro;
    for (const CSirene &s : m_sirenes) {
        // The time of day is bound as one, on the day the schema keeps
        // times on: the engines refuse an "hh:mm" text in a date column.
        e = conexao.executar(QStringLiteral("INSERT INTO HorariosSirene "
                                            "(NumZarvo, Horario, DiasHabilitados, Desativada) "
                                            "VALUES (?, ?, ?, ?)"),
            { numero, QDateTime(kDiaDasHoras, QTime(s.Horario.hour(), s.Horario.minute())),
                s.DiasHabilitados(), s.Desativada });
        if (!e.ok())
            return e.erro;
    }
    return {};
}
