/*
 * Keeps an employee's messages as rows of a grid between the database and the editor. Carregar
 * fills the grid; Nova or Editar gives an Edicao to work on, Confirmar checks it and puts it in
 * the grid, and Gravar replaces the person's stored messages with the grid's rows. An edit
 * therefore reaches the database only through Gravar. Each row holds texts to show beside the
 * values to store, so a change to a period or time must update both.
 */
#include "MensagensFuncionario.h"

#include <Conexao.h>
#include <LeitorAdiante.h>
#include <shared/AlinhamentoMensagem.h>
#include <shared/modInternacional.h>

using platform::database::ErroBanco;

const QString MensagensFuncionario::Linha1 = QStringLiteral("Linha1");
const QString MensagensFuncionario::Linha2 = QStringLiteral("Linha2");
// Beware of the crossed names: Tempo is the key of the text shown, while the number stored in the
// Tempo column is kept under ValorTempo, whose key is "Tempo".
const QString MensagensFuncionario::Tempo = QStringLiteral("TextoTempo");
const QString MensagensFuncionario::TextoInicio = QStringLiteral("TextoInicio");
const QString MensagensFuncionario::TextoFim = QStringLiteral("TextoFim");
const QString MensagensFuncionario::DataHora = QStringLiteral("DataHora");
const QString MensagensFuncionario::AlinhamentoL1 = QStringLiteral("AlinhamentoL1");
const QString MensagensFuncionario::AlinhamentoL2 = QStringLiteral("AlinhamentoL2");
const QString MensagensFuncionario::ValorTempo = QStringLiteral("Tempo");
const QString MensagensFuncionario::Inicio = QStringLiteral("Inicio");
const QString MensagensFuncionario::Fim = QStringLiteral("Fim");

namespace {

constexpr qint32 kMensagemEmBranco = 1256;
constexpr qint32 kPeriodoMensagemInvalido = 1257;
constexpr qint32 kTempoMensagemInvalido = 1258;
constexpr qint32 kPeriodoOcupado = 1259;
// Both limits are accepted: 1 and 10 pass, 0 and 11 are refused.
constexpr int kTempoMinimo = 1;
constexpr int kTempoMaximo = 10;
const QString kFormatoPeriodoMensagem = QStringLiteral("dd/MM/yyyy HH:mm");

// Drops seconds and milliseconds, so 10:15:42 becomes 10:15:00 and times that look alike on screen
// also compare as equal. An invalid date is passed on unchanged.
QDateTime AoMinuto(const QDateTime &d)
{
    if (!d.isValid())
        return d;
    return QDateTime(d.date(), QTime(d.time().hour(), d.time().minute()));
}

// Only the text keys become columns. The typed values, such as Inicio and ValorTempo, travel in
// the same row map without being shown; the last entry of the first two columns names the key that
// holds their alignment.
QList<ModeloGradeFilhos::Coluna> ColunasMensagens()
{
    const auto t = [](qint32 id) {
        return modInternacional::CarregarTexto(id);
    };
    using M = MensagensFuncionario;
    return {
        { M::Linha1, t(1307), false, 0, {}, M::AlinhamentoL1 },
        { M::Linha2, t(1308), false, 0, {}, M::AlinhamentoL2 },
        { M::Tempo, t(1309) },
        { M::TextoInicio, t(1310) },
        { M::TextoFim, t(1311) },
    };
}

} // namespace

MensagensFuncionario::MensagensFuncionario()
    : m_grade(ColunasMensagens(), false)
{ }

QString MensagensFuncionario::TextoPeriodo(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(kFormatoPeriodoMensagem) : QString();
}

MensagensFuncionario::Edicao MensagensFuncionario::Nova() const
{
    Edicao e;
    e.alinhamento1 = AlinhamentoMensagem::Esquerda;
    e.alinhamento2 = AlinhamentoMensagem::Esquerda;
    e.inicio = AoMinuto(Agora());
    // A period of a single minute is valid: Confirmar refuses only a start later than the end.
    e.fim = e.inicio;
    return e;
}

void MensagensFuncionario::MarcarDataHora(Edicao &edicao, bool marcado) const
{
    edicao.dataHora = marcado;
    if (marcado) {
        edicao.linha1 = TextoPeriodo(Agora());
        edicao.alinhamento1 = AlinhamentoMensagem::Centro;
    } else {
        edicao.linha1.clear();
        edicao.alinhamento1 = AlinhamentoMensagem::Esquerda;
    }
}

MensagensFuncionario::Edicao MensagensFuncionario::Editar(int linha) const
{
    const QVariantMap l = m_grade.Linha(linha);
    Edicao e;
    e.alinhamento1 = l.value(AlinhamentoL1);
    // Called after the stored alignment was copied, so a date and time message comes out centred,
    // with its preview renewed to the present time.
    if (l.value(DataHora).toInt() == 1)
        MarcarDataHora(e, true);
    else
        e.linha1 = l.value(Linha1).toString();
    e.linha2 = l.value(Linha2).toString();
    e.alinhamento2 = l.value(AlinhamentoL2);
    e.tempo = l.value(Tempo).toString();
    // A message stored without a period starts at the present minute.
    const QDateTime agora = AoMinuto(Agora());
    e.inicio = l.value(Inicio).toDateTime().isValid() ? l.value(Inicio).toDateTime() : agora;
    e.fim = l.value(Fim).toDateTime().isValid() ? l.value(Fim).toDateTime() : agora;
    return e;
}

// Checks in a fixed order and returns the first objection with the field to go to; an empty
// verdict means that the grid has taken the message.
MensagensFuncionario::Veredito MensagensFuncionario::Confirmar(int alterada, const Edicao &e)
{
    // A date and time message may have both lines blank, as its first line is filled in from the
    // clock.
    if (!e.dataHora && e.linha1.trimmed().isEmpty() && e.linha2.trimmed().isEmpty())
        return { kMensagemEmBranco, Campo::Linha1 };
    const QDateTime inicio = AoMinuto(e.inicio);
    const QDateTime fim = AoMinuto(e.fim);
    if (inicio > fim)
        return { kPeriodoMensagemInvalido, Campo::Inicio };
    bool numero = false;
    // The flag tells text that is no number from a real value: "abc" and an empty field fail on
    // it, where the bare result would be 0.
    const int tempo = e.tempo.trimmed().toInt(&numero);
    if (!numero || tempo < kTempoMinimo || tempo > kTempoMaximo)
        return { kTempoMensagemInvalido, Campo::Tempo };
    // Periods are compared to the minute, both ends included: a message that
    // starts in the minute another ends would share that minute with it.
    for (int i = 0; i < m_grade.Quantidade(); ++i) {
        // The message being changed must not collide with its own old period. For a new one, a
        // negative index matches no row.
        if (i == alterada)
            continue;
        const QDateTime s = AoMinuto(m_grade.Linha(i).value(Inicio).toDateTime());
        const QDateTime f = AoMinuto(m_grade.Linha(i).value(Fim).toDateTime());
        // A row lacking either end occupies no period and cannot collide.
        if (!s.isValid() || !f.isValid())
            continue;
        // Three cases: the new start lies inside the other period, the new end does, or the new
        // period encloses it. Against 08:00 to 09:00, a message from 09:00 to 10:00 is refused by
        // the first, one from 07:00 to 10:00 by the third, and one from 09:01 on passes.
        const bool sobrepoe
            = (s <= inicio && inicio <= f) || (s <= fim && fim <= f) || (inicio <= s && f <= fim);
        if (sobrepoe)
            return { kPeriodoOcupado, Campo::Inicio };
    }
    const QVariantMap linha {
        { Linha1, e.dataHora ? TextoPeriodo(Agora()) : e.linha1 },
        { Linha2, e.linha2 },
        { Tempo, e.tempo },
        { TextoInicio, TextoPeriodo(inicio) },
        { TextoFim, TextoPeriodo(fim) },
        { DataHora, e.dataHora ? 1 : 0 },
        { AlinhamentoL1, e.alinhamento1 },
        { AlinhamentoL2, e.alinhamento2 },
        { ValorTempo, tempo },
        { Inicio, inicio },
        { Fim, fim },
    };
    // An index outside the grid, -1 included, adds the message instead of changing one.
    if (alterada < 0 || alterada >= m_grade.Quantidade())
        m_grade.Adicionar(linha);
    else
        m_grade.Alterar(alterada, linha);
    return {};
}

ErroBanco MensagensFuncionario::Carregar(platform::database::Conexao &conexao, qint32 codPessoa)
{
    // The grid is emptied at once but filled only after the whole read succeeded, so an error
    // leaves it empty rather than half loaded.
    m_grade.Limpar();
    QList<QVariantMap> linhas;
    // Taken once, so that all date and time messages show the same preview.
    const QString previa = TextoPeriodo(Agora());
    const ErroBanco erro = conexao.percorrer(
        QStringLiteral("SELECT DataHora, Linha1, AlinhamentoL1, Linha2, AlinhamentoL2, Tempo, "
                       "Inicio, Fim FROM Mensagens WHERE COD_PESSOA = ? ORDER BY Inicio"),
        { codPessoa }, [&linhas, &previa](const platform::database::LeitorAdiante &l) {
            const bool dataHora = l.valor(QStringLiteral("DataHora")).toBool();
            const QVariant tempo = l.valor(QStringLiteral("Tempo"));
            const QDateTime inicio = l.dataHora(QStringLiteral("Inicio"));
            const QDateTime fim = l.dataHora(QStringLiteral("Fim"));
            const auto texto = [&l](const char *campo) {
                const QVariant v = l.valor(QString::fromLatin1(campo));
                return v.isNull() ? QString() : v.toString();
            };
            // Null stays a null of type int. Turned into 0, it would be written back by Gravar as
            // a real alignment or time.
            const auto codigo = [&l](const char *campo) {
                const QVariant v = l.valor(QString::fromLatin1(campo));
                return v.isNull() ? QVariant(QMetaType::fromType<int>()) : QVariant(v.toInt());
            };
            // A missing date likewise stays a null of its type, which Editar recognises as a
            // message without a period.
            const QVariant semData(QMetaType::fromType<QDateTime>());
            linhas << QVariantMap {
                { Linha1, dataHora ? previa : texto("Linha1") },
                { Linha2, texto("Linha2") },
                { Tempo, tempo.isNull() ? QString() : QString::number(tempo.toInt()) },
                { TextoInicio, TextoPeriodo(inicio) },
                { TextoFim, TextoPeriodo(fim) },
                { DataHora, dataHora ? 1 : 0 },
                { AlinhamentoL1, codigo("AlinhamentoL1") },
                { AlinhamentoL2, codigo("AlinhamentoL2") },
                { ValorTempo, codigo("Tempo") },
                { Inicio, inicio.isValid() ? QVariant(inicio) : semData },
                { Fim, fim.isValid() ? QVariant(fim) : semData },
            };
            return true;
        });
    if (!erro.ok())
        return erro;
    m_grade.Definir(linhas);
    return {};
}

ErroBanco MensagensFuncionario::Gravar(platform::database::Conexao &conexao, qint32 codPessoa) const
{
    // Stored rows are replaced, not compared. If an insert below fails, the old rows are already
    // deleted, so the caller's transaction has to bring them back.
    if (const auto r = conexao.executar(
            QStringLiteral("DELETE FROM Mensagens WHERE COD_PESSOA = ?"), { codPessoa });
        !r.ok())
        return r.erro;
    // A line is always written as text, an empty one as '' rather than Null.
    const auto linha = [](const QVariant &v) {
        const QString t = v.toString();
        return t.isNull() ? QStringLiteral("") : t;
    };
    for (const QVariantMap &l : m_grade.Linhas()) {
        const bool dataHora = l.value(DataHora).toInt() == 1;
        // For a date and time message the preview is left out and an empty line stored; Carregar
        // builds a new preview from the DataHora flag. The time is taken from ValorTempo, the
        // number, not from the text shown.
        const auto r = conexao.executar(
            QStringLiteral("INSERT INTO Mensagens (COD_PESSOA, DataHora, Linha1, AlinhamentoL1, "
                           "Linha2, AlinhamentoL2, Tempo, Inicio, Fim) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { codPessoa, dataHora, dataHora ? linha({}) : linha(l.value(Linha1)),
                l.value(AlinhamentoL1), linha(l.value(Linha2)), l.value(AlinhamentoL2),
                l.value(ValorTempo), l.value(Inicio), l.value(Fim) });
        if (!r.ok())
            return r.erro;
    }
    return {};
}
