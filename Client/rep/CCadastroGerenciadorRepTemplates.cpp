// The template half of CCadastroGerenciadorRep: the employee's fingerprint
// templates copied into the REP manager's database and queued for the time
// clocks that read them.
#include "CCadastroGerenciadorRep.h"

#include "IContextoRep.h"
#include "TextoUtf8.h"
#include "Transacao.h"

#include <QLoggingCategory>

#include <algorithm>
#include <array>
#include <cctype>

// Moves an employee's templates through three stages: read from the program's tables by card, held
// in the object's members, then written to the REP manager's tables with queue rows for each
// clock. m_tipo links the stages, so a SetTemplate method must run before a send, and the removal
// path sets it before queueing. Public methods wrap lower-case twins, which take an open
// connection and do the work inside numaTransacao. Database errors travel back in Resultado, while
// conditions that need not stop the work become avisos. When m_lote is set, its caches replace
// repeated reads, so writes and deletions here must keep them in step.
Q_LOGGING_CATEGORY(lcTemplatesRep, "portaris.cli.rep.templates")

using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Execucao;
using platform::database::Registros;

namespace {

using TipoBio = CCadastroGerenciadorRep::TipoBio;

// One reader technology: where the program keeps its templates, where the
// REP manager keeps them, the code of its rows and the clock models that
// read them.
struct TipoTemplateRep
{
    // Must equal the entry's position in kTiposTemplateRep, because lookups go by index and do not
    // search for this value.
    TipoBio tipo;
    QLatin1String tabelaLocal;
    QLatin1String tabelaRep;
    // Written to the TipoTemplate column of the template row itself. The queue rows use other
    // codes, from tipoRemocao and tipoInclusao, so the two sets are not interchangeable: an LC row
    // is stored with 4 but queued for inclusion with 3.
    int tipoTemplate;
    // A ready-made SQL condition, handed as it stands to repsDe to choose the employer's clocks of
    // this kind.
    QLatin1String modelos;
};

// The order must follow the numeric values of TipoBio, since both tipoTemplateRep and the prepared
// inserts of GravaTemplateEmpregado index by them. A new kind needs its entry at the matching
// position, and CarregaTemplates needs one more bound card for it.
const TipoTemplateRep kTiposTemplateRep[] = {
    { TipoBio::LN, QLatin1String("UsuariosBio"), QLatin1String("TemplatesNitgen"), 2,
        QLatin1String("IN (31,29,24,23,22,21,20,19,16,15,14,13,12,11,8,7,6,1)") },
    { TipoBio::LC, QLatin1String("UsuariosBioCama"), QLatin1String("TemplatesCama"), 4,
        QLatin1String("IN (25,18,17)") },
    { TipoBio::LM, QLatin1String("UsuariosBioSagem"), QLatin1String("TemplatesSagem"), 5,
        QLatin1String("IN (26,27,28,30,32)") },
};

// Plain indexing with no range check: the kind must be one of the three in the table.
const TipoTemplateRep &tipoTemplateRep(TipoBio tipo)
{
    return kTiposTemplateRep[static_cast<int>(tipo)];
}

// Clocks up to this model keep a template until it is removed: each
// inclusion there is preceded by a removal.
constexpr qint32 kUltimoModeloComRemocao = 12;
// The TipoRegistro value that marks an EnvioRep row as a template request.
constexpr int kRegistroTemplate = 4;
// The REP manager's fixed password of an LN template row; LC and LM rows carry
// zeros.
constexpr auto kSenhaTemplateLN = "9b2e81c4d7a03f6e5c19b8d2a47e0f3c";
constexpr auto kSenhaTemplateZeros = "00000000000000000000000000000000";
// An LC template goes out as its last 498 bytes.
constexpr qsizetype kDigitosLC = 996;
// Counts the first attempt too, so a send is repeated at most twice.
constexpr int kTentativasEnvio = 3;
// Code of the warning given when the employee is not found in the REP manager under the employer.
// It goes into an Aviso, not an error, so the remaining employers are still processed.
constexpr qint32 kEmpregadorNaoVinculado = 13780;

// The code of the removal row of TemplatesEnvioREP, and of the inclusion row
// EnviarUmTemplate writes.
int tipoRemocao(TipoBio tipo)
{
    return tipo == TipoBio::LN ? 2 : 3;
}

// Applies when the send also writes its EnvioRep rows. LC gives 3 and LM gives 5 here, while
// tipoRemocao gives 3 for both.
int tipoInclusao(TipoBio tipo)
{
    switch (tipo) {
    case TipoBio::LN:
        return 2;
    case TipoBio::LC:
        return 3;
    case TipoBio::LM:
        return 5;
    }
    // Reached only by a value outside the enumeration, which is then treated as LN.
    return 2;
}

// Wraps success as well as failure: callers pass the outcome of their last statement without
// testing it, and an error that is ok yields a Resultado that is ok, with no warnings.
CCadastroGerenciadorRep::Resultado falhaTemplate(const ErroBanco &erro)
{
    return CCadastroGerenciadorRep::Resultado { erro, {} };
}

// The REP manager's template columns take the digits in lower case: what
// BinToAsc spells, lowered, straight from the bytes (a Unicode lowering of
// 1,600 digits per row cost more than the row's insert). The digits are
// bound as the UTF-8 text they already are.
QByteArray hexMinusculo(const QByteArray &bytes)
{
    // toHex already writes lower-case digits, two per byte, so the bytes 0xAB 0x01 become "ab01"
    // and no further lowering is needed.
    return bytes.toHex();
}

// A null column and an empty one both come back as an empty array, so later steps need not tell
// them apart.
QByteArray bytesDaColunaRep(const Registros &r, const char *coluna)
{
    const QString nome = QString::fromLatin1(coluna);
    return r.nulo(nome) ? QByteArray() : r.bytes(nome);
}

} // namespace

// LN and LM share m_template1 and m_template2, and m_tipo tells which kind they hold. Setting one
// kind therefore replaces the other, while LC has its own pair of members.
void CCadastroGerenciadorRep::SetTemplateLN(
    const QByteArray &template1, const QByteArray &template2)
{
    m_template1 = template1;
    m_template2 = template2;
    m_associouBio = true;
    m_tipo = TipoBio::LN;
}

void CCadastroGerenciadorRep::SetTemplateLC(
    const QByteArray &template1, const QByteArray &template2)
{
    m_templateLC1 = template1;
    m_templateLC2 = template2;
    m_associouBio = true;
    m_tipo = TipoBio::LC;
}

// The stored value may be in either of two forms, so both templates are brought to bytes first.
// GravaTemplateEmpregado turns them into hexadecimal again, and digits left unconverted would be
// encoded twice.
void CCadastroGerenciadorRep::SetTemplateLM(
    const QByteArray &template1, const QByteArray &template2)
{
    m_template1 = BytesTemplateLM(template1);
    m_template2 = BytesTemplateLM(template2);
    m_associouBio = true;
    m_tipo = TipoBio::LM;
}

QString CCadastroGerenciadorRep::BinToAsc(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QByteArray CCadastroGerenciadorRep::BytesTemplateLM(const QByteArray &guardado)
{
    // The monitor's maintenance keeps the board's 256 bytes; the capture
    // tool's form is the same bytes as 512 hexadecimal digits.
    constexpr qsizetype kDigitos = 512;
    // A value shorter than 512 characters cannot be the hexadecimal form, so the board's 256 bytes
    // leave here unchanged.
    if (guardado.size() < kDigitos)
        return guardado;
    const QByteArray digitos = guardado.left(kDigitos);
    // Length alone does not prove the hexadecimal form. One character that is not a digit among
    // the first 512 means the value is returned whole, as it was stored.
    for (char c : digitos) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return guardado;
    }
    // The 512 digits become 256 bytes. Anything stored after them is dropped.
    return QByteArray::fromHex(digitos);
}

// --- loading -----------------------------------------------------------------

ErroBanco CCadastroGerenciadorRep::CarregaTemplates(
    const QString &cartao, QList<TemplatesCartao> &achados)
{
    // Made once: a company's resynchronisation reads a card per employee.
    static const QString consulta = [] {
        QStringList partes;
        // Each part selects its kind as a constant column, which is how a row of the joined result
        // tells which table it came from. The number is the enumeration value, so it can be cast
        // back to TipoBio below.
        for (const TipoTemplateRep &t : kTiposTemplateRep)
            partes << QStringLiteral("SELECT %2 AS Tipo, %1.Template1, %1.Template2 FROM %1 "
                                     "INNER JOIN Cartoes ON Cartoes.CodigoDeBarras = %1.Cartao "
                                     "WHERE Cartoes.NUM_CARTAO = ?")
                          .arg(t.tabelaLocal)
                          .arg(static_cast<int>(t.tipo));
        return partes.join(QStringLiteral(" UNION ALL "));
    }();
    // The card is bound three times, once for the placeholder of each SELECT in the union.
    Registros r = m_contexto.Conexao().consultar(consulta, { cartao, cartao, cartao });
    for (; r.ok() && !r.eof(); r.proximo()) {
        // A second template left empty (one finger enrolled) goes out empty.
        const TemplatesCartao achado { TipoBio(r.inteiro(QStringLiteral("Tipo"))),
            bytesDaColunaRep(r, "Template1"), bytesDaColunaRep(r, "Template2") };
        // The first row of a kind, as a read of that kind alone gives it.
        const bool repetido = std::any_of(achados.cbegin(), achados.cend(),
            [&](const TemplatesCartao &a) { return a.tipo == achado.tipo; });
        if (!repetido)
            achados.append(achado);
    }
    // UNION ALL without ORDER BY promises no row order. Sorting by kind makes the sends, and the
    // kind left in m_tipo at the end, the same on every run.
    std::stable_sort(achados.begin(), achados.end(),
        [](const TemplatesCartao &a, const TemplatesCartao &b) { return a.tipo < b.tipo; });
    return r.erro();
}

// Copies one found entry into the members that the send reads. Entries must be loaded and sent one
// at a time, because the next load changes m_tipo and may overwrite the templates.
void CCadastroGerenciadorRep::CarregaTemplate(const TemplatesCartao &achado)
{
    switch (achado.tipo) {
    case TipoBio::LN:
        SetTemplateLN(achado.template1, achado.template2);
        break;
    case TipoBio::LC:
        SetTemplateLC(achado.template1, achado.template2);
        break;
    case TipoBio::LM:
        SetTemplateLM(achado.template1, achado.template2);
        break;
    }
}

// Gives the configured number of templates, or 2 when the row is absent, the column is null or its
// text is not a number. A text such as " 1 " is trimmed and read as 1. A failed read also leaves 2
// in quantidade, but its error is returned.
ErroBanco CCadastroGerenciadorRep::quantidadeTemplates(qint16 &quantidade)
{
    if (m_lote && m_lote->quantidade) {
        quantidade = *m_lote->quantidade;
        return {};
    }
    Registros r = m_contexto.Conexao().consultar(
        QStringLiteral("SELECT QtdeTemplatesBio FROM Configuracoes"));
    quantidade = 2;
    if (r.ok() && !r.eof() && !r.nulo(QStringLiteral("QtdeTemplatesBio"))) {
        bool ok = false;
        const int q = r.texto(QStringLiteral("QtdeTemplatesBio")).trimmed().toInt(&ok);
        if (ok)
            quantidade = qint16(q);
    }
    // Only a read that worked is remembered, so after a failure the next employee of the batch
    // reads the setting again.
    if (m_lote && r.ok())
        m_lote->quantidade = quantidade;
    return r.erro();
}

// --- export ------------------------------------------------------------------

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::templateDe(
    Conexao &rep, qint64 empregadoId, qint32 empregadorId, qint64 &templatesId)
{
    const TipoTemplateRep &t = tipoTemplateRep(m_tipo);
    templatesId = 0;
    // A batch reads each employer's rows of the kind once.
    if (m_lote) {
        // Table and employer together form the key, for example "TemplatesNitgen|7", because ids
        // of different tables must not be mixed.
        const QString chave = t.tabelaRep + QLatin1Char('|') + QString::number(empregadorId);
        if (!m_lote->templates.contains(chave)) {
            Registros r = rep.consultar(
                QStringLiteral("SELECT TemplatesId, EmpregadoId FROM %1 WHERE EmpregadorId = ? "
                               "ORDER BY TemplatesId")
                    .arg(t.tabelaRep),
                { empregadorId });
            if (!r.ok())
                return falhaTemplate(r.erro());
            // Creates the entry even when the employer has no rows, so an empty result is
            // remembered too. A failed read has returned before this point and leaves no entry, so
            // it is tried again later.
            QHash<qint64, qint64> &linhas = m_lote->templates[chave];
            for (; !r.eof(); r.proximo()) {
                const qint64 empregado = r.inteiro(QStringLiteral("EmpregadoId"));
                // Rows come in id order, so keeping the first one seen keeps the lowest id: with
                // ids 5 and 9 for one employee, 5 stays.
                if (!linhas.contains(empregado))
                    linhas.insert(empregado, r.inteiro(QStringLiteral("TemplatesId")));
            }
        }
        // A missing employee yields the default value 0, which callers take as no row.
        templatesId = m_lote->templates.value(chave).value(empregadoId);
        return {};
    }
    Registros achado = rep.consultar(
        QStringLiteral("SELECT TemplatesId FROM %1 WHERE EmpregadorId = ? AND EmpregadoId = ? "
                       "ORDER BY TemplatesId")
            .arg(t.tabelaRep),
        { empregadorId, empregadoId });
    if (!achado.ok())
        return falhaTemplate(achado.erro());
    if (!achado.eof())
        templatesId = achado.inteiro(QStringLiteral("TemplatesId"));
    return {};
}

// Sends each kind found for the card to each employer linked to the company. A card without
// templates succeeds and writes nothing. The first failure ends both loops, and the warnings
// gathered until then are returned with it.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::VerificaTemplate(
    const QString &cartao, qint32 codEmpresa, const QString &pis, bool sincroniza)
{
    QList<TemplatesCartao> achados;
    if (ErroBanco e = CarregaTemplates(cartao, achados); !e.ok())
        return falhaTemplate(e);
    Resultado total;
    for (const TemplatesCartao &achado : achados) {
        CarregaTemplate(achado);
        QList<Vinculo> links;
        if (ErroBanco e = vinculos(codEmpresa, links); !e.ok())
            return falhaTemplate(e);
        for (const Vinculo &v : links) {
            Resultado r = EnvioBiometria(pis, v.empregadorId, sincroniza);
            total.avisos += r.avisos;
            if (!r.ok()) {
                total.erro = r.erro;
                return total;
            }
        }
    }
    return total;
}

// A blank PIS has no employee to look up, so it succeeds without opening a transaction. The result
// is that of the last attempt; warnings from earlier failed ones are discarded with them.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::EnvioBiometria(
    const QString &pis, qint32 empregadorId, bool sincroniza)
{
    if (pis.trimmed().isEmpty())
        return {};
    Resultado r;
    // A step that fails is undone with the whole send and tried again, a few
    // times: the REP manager works on the same tables and a lock may pass.
    for (int tentativa = 1; tentativa <= kTentativasEnvio; ++tentativa) {
        r = numaTransacao(
            [&](Conexao &rep) { return envioBiometria(rep, pis, empregadorId, sincroniza); });
        const Conexao *aberta = m_contexto.GerenciadorRep().Connection();
        // Another attempt makes sense only when the failed one was wholly undone on a connection
        // that is still open. If a transaction is still active, it belongs to an outer caller, and
        // repeating here would build on the failed attempt's remains.
        if (r.ok() || !aberta || !aberta->aberta() || aberta->emTransacao())
            break;
        qCWarning(lcTemplatesRep).noquote() << "sending templates to the REP manager, attempt"
                                            << tentativa << "failed:" << r.erro.mensagem;
    }
    return r;
}

// The template row is stored before the queue rows because these carry its id. Each step runs only
// if the one before it worked, and the caller's transaction undoes the earlier ones after a
// failure. With sincroniza set, the EnvioRep rows are left out.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::envioBiometria(
    Conexao &rep, const QString &pis, qint32 empregadorId, bool sincroniza)
{
    Empregado empregado;
    Resultado r = empregadoDe(rep, pis, empregadorId, empregado);
    if (!r.ok())
        return r;
    // The result stays ok here: nothing has been written, and the caller goes on to the next
    // employer.
    if (!empregado.achado) {
        r.avisos.append(Aviso { kEmpregadorNaoVinculado, {}, {}, false });
        return r;
    }
    qint64 templatesId = 0;
    r = GravaTemplateEmpregado(rep, empregado.empregadoId, empregadorId, templatesId);
    QList<RepModelo> reps;
    if (r.ok())
        r = repsDe(rep, empregadorId, tipoTemplateRep(m_tipo).modelos, reps);
    if (r.ok())
        r = enviarTemplate(
            rep, templatesId, reps, empregado.empregadoId, empregadorId, m_tipo, !sincroniza);
    return r;
}

// Updates the employee's row of the current kind or inserts one, and returns its id in templatesId
// for the queue rows. The templates come from the members, so they must already be loaded for this
// employee.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::GravaTemplateEmpregado(
    Conexao &rep, qint64 empregadoId, qint32 empregadorId, qint64 &templatesId)
{
    const TipoTemplateRep &t = tipoTemplateRep(m_tipo);
    qint16 quantidade = 2;
    if (ErroBanco e = quantidadeTemplates(quantidade); !e.ok())
        return falhaTemplate(e);
    QByteArray template1;
    QByteArray template2;
    if (m_tipo == TipoBio::LC) {
        // The cut is made on the digits, two per byte, so 996 digits are 498 bytes. A template of
        // 500 bytes loses its first two, and a shorter one is kept whole.
        template1 = hexMinusculo(m_templateLC1).right(kDigitosLC);
        // With a configured quantity other than 2, the first template fills both columns, so the
        // second is not left empty.
        template2 = quantidade == 2 ? hexMinusculo(m_templateLC2).right(kDigitosLC) : template1;
    } else {
        template1 = hexMinusculo(m_template1);
        template2 = hexMinusculo(m_template2);
    }
    const QString senha
        = QString::fromLatin1(m_tipo == TipoBio::LN ? kSenhaTemplateLN : kSenhaTemplateZeros);
    constexpr int kNivelSeguranca = 255;

    if (Resultado r = templateDe(rep, empregadoId, empregadorId, templatesId); !r.ok())
        return r;
    // One list serves both statements, so its order must match the columns of the UPDATE and of
    // the INSERT alike. The UPDATE adds the row id at the end for its WHERE.
    const QVariantList valores { senha, t.tipoTemplate,
        QVariant::fromValue(platform::database::TextoUtf8 { template1 }),
        QVariant::fromValue(platform::database::TextoUtf8 { template2 }), empregadorId,
        kNivelSeguranca, kNivelSeguranca, empregadoId, 0 };
    if (templatesId != 0) {
        return falhaTemplate(
            rep.executar(QStringLiteral("UPDATE %1 SET Senha = ?, TipoTemplate = ?, "
                                        "Template1 = ?, Template2 = ?, EmpregadorId = ?, "
                                        "InfoNivelSeguranca = ?, NivelSeguranca = ?, "
                                        "EmpregadoId = ?, CartaoSemEmpregado = ? "
                                        "WHERE TemplatesId = ?")
                             .arg(t.tabelaRep),
                   valores + QVariantList { templatesId })
                .erro);
    }
    // The three kinds' texts, made once: one insert per employee and employer.
    static const auto insercoes = [] {
        std::array<QString, std::size(kTiposTemplateRep)> textos;
        for (std::size_t i = 0; i < textos.size(); ++i)
            textos[i] = QStringLiteral(
                "INSERT INTO %1 (Senha, TipoTemplate, Template1, Template2, EmpregadorId, "
                "InfoNivelSeguranca, NivelSeguranca, EmpregadoId, CartaoSemEmpregado) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(kTiposTemplateRep[i].tabelaRep);
        return textos;
    }();
    // The index is the kind's number, so the texts are built in table order. inserirComChave
    // returns the new row's TemplatesId in templatesId.
    if (Resultado r = inserirComChave(rep, insercoes[static_cast<std::size_t>(m_tipo)],
            QStringLiteral("TemplatesId"), valores, templatesId);
        !r.ok())
        return r;
    // The cache was filled before this insert. Without the new id, a later send for the same
    // employee in the batch would find 0 and insert a second row.
    if (m_lote) {
        QHash<qint64, qint64> &linhas
            = m_lote->templates[t.tabelaRep + QLatin1Char('|') + QString::number(empregadorId)];
        if (!linhas.contains(empregadoId))
            linhas.insert(empregadoId, templatesId);
    }
    return {};
}

// Queues a stored template in both tables: TemplatesEnvioREP says which template goes to which
// clock, and EnvioRep asks for the send.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::EnviarUmTemplate(qint64 templatesId,
    const QList<RepModelo> &reps, qint64 empregadoId, qint32 empregadorId, TipoBio tipo)
{
    return numaTransacao([&](Conexao &rep) {
        return enviarTemplate(rep, templatesId, reps, empregadoId, empregadorId, tipo, true);
    });
}

// Unlike EnviarUmTemplate, writes only the TemplatesEnvioREP rows. The EnvioRep requests can be
// added afterwards by SincronizaEnvioRepTemplates, once per clock and kind instead of once per
// employee.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::EnviarTodosTemplates(qint64 templatesId,
    const QList<RepModelo> &reps, qint64 empregadoId, qint32 empregadorId, TipoBio tipo)
{
    return numaTransacao([&](Conexao &rep) {
        return enviarTemplate(rep, templatesId, reps, empregadoId, empregadorId, tipo, false);
    });
}

namespace {

// The queue rows of one call, written in the order they were given. On a
// server they go as one statement per table, a round trip per table
// instead of per row. On SQLite each row is an insert of its own: an insert
// of several rows may stop halfway, so the engine copies every page it
// touches into a statement journal first, which costs more than the
// single-row inserts it saves.
class FilaRep
{
public:
    // Only views of the two texts are kept, so they must outlive the object. The string literals
    // passed by the functions below do.
    FilaRep(const char *inicio, const char *tupla)
        : m_inicio(QLatin1String(inicio))
        , m_tupla(QLatin1String(tupla))
    { }
    // Every row must bring as many values as the tuple has placeholders, since gravar finds the
    // rows again by dividing the total.
    void juntar(const QVariantList &valores)
    {
        m_valores += valores;
        ++m_linhas;
    }
    Execucao gravar(Conexao &rep) const
    {
        // An empty queue is a success without a statement. This is the normal case when no clock
        // matched, or when the send leaves out its EnvioRep rows.
        if (m_linhas == 0)
            return {};
        if (rep.motor() == platform::database::Motor::SQLite) {
            const QString sql = m_inicio + QLatin1String(" VALUES ") + m_tupla;
            // Ten values in two rows give five per row: row 0 takes values 0 to 4 and row 1 takes
            // 5 to 9.
            const qsizetype porLinha = m_valores.size() / m_linhas;
            Execucao e;
            // Stops at the first row that fails. Rows already inserted stay until the surrounding
            // transaction or savepoint is undone.
            for (int i = 0; i < m_linhas && e.ok(); ++i)
                e = rep.executar(sql, m_valores.mid(i * porLinha, porLinha));
            return e;
        }
        QString sql = m_inicio;
        // The tuple is repeated once per row, so two rows give " VALUES (...), (...)", and the
        // values are bound in one run in the same order.
        for (int i = 0; i < m_linhas; ++i)
            sql += (i ? QLatin1String(", ") : QLatin1String(" VALUES ")) + m_tupla;
        return rep.executar(sql, m_valores);
    }

private:
    QLatin1String m_inicio;
    QLatin1String m_tupla;
    QVariantList m_valores;
    int m_linhas = 0;
};

FilaRep filaTemplates()
{
    // Six columns but five placeholders: Enviado is a fixed 0. linhaTemplate supplies the five
    // values in this order.
    return FilaRep("INSERT INTO TemplatesEnvioREP (TemplatesId, Rep, EmpregadoId, TipoTemplate, "
                   "Enviado, Acao)",
        "(?, ?, ?, ?, 0, ?)");
}

FilaRep filaEnviosTemplate()
{
    // Nine columns but seven placeholders: Enviado and RepClient are fixed at 0. The values come
    // from linhaEnvioTemplate, which adds the record type itself.
    return FilaRep("INSERT INTO EnvioRep (EmpregadorId, Rep, TipoRegistro, Enviado, RepClient, "
                   "AcaoTemplate, CpfResponsavel, ModeloTemplate, ChamadaClient)",
        "(?, ?, ?, 0, 0, ?, ?, ?, ?)");
}

QVariantList linhaTemplate(
    qint64 templatesId, qint64 repId, qint64 empregadoId, int tipoTemplate, char acao)
{
    return { templatesId, repId, empregadoId, tipoTemplate, QString(QLatin1Char(acao)) };
}

QVariantList linhaEnvioTemplate(qint32 empregadorId, qint64 repId, char acao, const QString &cpf,
    int modeloTemplate, int chamadaClient)
{
    return { empregadorId, repId, kRegistroTemplate, QString(QLatin1Char(acao)), cpf,
        modeloTemplate, chamadaClient };
}

Execucao filaTemplate(
    Conexao &rep, qint64 templatesId, qint64 repId, qint64 empregadoId, int tipoTemplate, char acao)
{
    FilaRep fila = filaTemplates();
    fila.juntar(linhaTemplate(templatesId, repId, empregadoId, tipoTemplate, acao));
    return fila.gravar(rep);
}

Execucao filaEnvioTemplate(Conexao &rep, qint32 empregadorId, qint64 repId, char acao,
    const QString &cpf, int modeloTemplate, int chamadaClient)
{
    FilaRep fila = filaEnviosTemplate();
    fila.juntar(linhaEnvioTemplate(empregadorId, repId, acao, cpf, modeloTemplate, chamadaClient));
    return fila.gravar(rep);
}

} // namespace

// Builds the rows for all clocks first, then writes them table by table. An LN template for clocks
// of models 12 and 19 gives three TemplatesEnvioREP rows: 'E' and 'I' for the first, only 'I' for
// the second. With comEnvio, EnvioRep gets the same three actions.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::enviarTemplate(Conexao &rep,
    qint64 templatesId, const QList<RepModelo> &reps, qint64 empregadoId, qint32 empregadorId,
    TipoBio tipo, bool comEnvio)
{
    const int kind = static_cast<int>(tipo);
    // The company synchronisation queues the inclusion under the kind's own
    // number; its closing step sends per clock and kind.
    const int inclusao = comEnvio ? tipoInclusao(tipo) : kind;
    const QString cpf = comEnvio ? cpfResponsavel() : QString();
    FilaRep templates = filaTemplates();
    FilaRep envios = filaEnviosTemplate();
    for (const RepModelo &m : reps) {
        if (m.terminalId <= kUltimoModeloComRemocao) {
            // The removal is added before the inclusion because the rows are inserted in this
            // order.
            templates.juntar(
                linhaTemplate(templatesId, m.repId, empregadoId, tipoRemocao(tipo), 'E'));
            if (comEnvio)
                envios.juntar(linhaEnvioTemplate(empregadorId, m.repId, 'E', cpf, kind, 1));
        }
        templates.juntar(linhaTemplate(templatesId, m.repId, empregadoId, inclusao, 'I'));
        if (comEnvio)
            envios.juntar(linhaEnvioTemplate(empregadorId, m.repId, 'I', cpf, kind, 0));
    }
    // Template rows go first, and the requests follow only if they were all written, so no request
    // is queued after a failed template insert.
    Execucao e = templates.gravar(rep);
    if (e.ok())
        e = envios.gravar(rep);
    return falhaTemplate(e.erro);
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::SincronizaEnvioRepTemplates(
    qint32 empregadorId, qint64 repId, qint32 tipoTemplate)
{
    return numaTransacao([&](Conexao &rep) {
        return sincronizaEnvioRepTemplates(rep, empregadorId, repId, tipoTemplate);
    });
}

// Writes the EnvioRep requests for one clock and kind without naming an employee or a template. A
// clock of model 12 or lower gets 'E' and then 'I'; a later one, or one with no model recorded,
// gets only 'I'.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::sincronizaEnvioRepTemplates(
    Conexao &rep, qint32 empregadorId, qint64 repId, qint32 tipoTemplate)
{
    Registros r
        = rep.consultar(QStringLiteral("SELECT TerminalId FROM Rep WHERE RepId = ?"), { repId });
    if (!r.ok())
        return falhaTemplate(r.erro());
    // A clock no longer there is still sent to: the REP manager decides.
    const bool comRemocao = !r.eof() && !r.nulo(QStringLiteral("TerminalId"))
        && r.inteiro(QStringLiteral("TerminalId")) <= kUltimoModeloComRemocao;
    Execucao e;
    if (comRemocao)
        e = filaEnvioTemplate(rep, empregadorId, repId, 'E', cpfResponsavel(), tipoTemplate, 1);
    if (e.ok())
        e = filaEnvioTemplate(rep, empregadorId, repId, 'I', cpfResponsavel(), tipoTemplate, 1);
    return falhaTemplate(e.erro);
}

// --- removal -----------------------------------------------------------------

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::ExcluiTemplatesFuncionarios(
    const QString &pis, qint32 empregadorId)
{
    if (pis.trimmed().isEmpty())
        return {};
    return numaTransacao(
        [&](Conexao &rep) { return excluiTemplatesFuncionarios(rep, pis, empregadorId); });
}

// Queues the removals first and deletes the template rows last, because the queue needs the
// TemplatesId read from them. An employee not found in the REP manager is a success with nothing
// done.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::excluiTemplatesFuncionarios(
    Conexao &rep, const QString &pis, qint32 empregadorId)
{
    Empregado empregado;
    Resultado r = empregadoDe(rep, pis, empregadorId, empregado);
    if (!r.ok() || !empregado.achado)
        return r;
    for (const TipoTemplateRep &t : kTiposTemplateRep) {
        Registros achado = rep.consultar(
            QStringLiteral("SELECT TemplatesId FROM %1 WHERE EmpregadoId = ? ORDER BY TemplatesId")
                .arg(t.tabelaRep),
            { empregado.empregadoId });
        if (!achado.ok())
            return falhaTemplate(achado.erro());
        if (achado.eof())
            continue;
        // enviaExcluiTemplatesReps takes the kind from this member, not from a parameter, so it
        // must be set before the clocks are visited.
        m_tipo = t.tipo;
        // LN templates are removed from their clocks too, or the person
        // would stay enrolled there.
        QList<RepModelo> reps;
        r = repsDe(rep, empregadorId, t.modelos, reps);
        if (!r.ok())
            return r;
        const qint64 templatesId = achado.inteiro(QStringLiteral("TemplatesId"));
        for (const RepModelo &m : reps) {
            Resultado passo = enviaExcluiTemplatesReps(
                rep, templatesId, m.repId, empregado.empregadoId, empregadorId);
            // A clock whose removal was undone reports a warning and the loop goes on. An error
            // here means the savepoint itself could not be released or rolled back, and that ends
            // the whole removal.
            r.avisos += passo.avisos;
            if (!passo.ok())
                return passo;
        }
        break;
    }
    Resultado apagar = ApagaTemplatesEmpregado(rep, empregado.empregadoId);
    // The deletion returns a fresh result, so the clocks' warnings are put in front of its own to
    // keep them in order.
    apagar.avisos = r.avisos + apagar.avisos;
    return apagar;
}

CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::EnviaExcluiTemplatesReps(
    qint64 templatesId, qint64 repId, qint64 empregadoId, qint32 empregadorId)
{
    return numaTransacao([&](Conexao &rep) {
        return enviaExcluiTemplatesReps(rep, templatesId, repId, empregadoId, empregadorId);
    });
}

// Writes the pair of removal rows for one clock inside a savepoint, so that either both remain or
// neither does. The kind is read from m_tipo, which must already match the template.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::enviaExcluiTemplatesReps(
    Conexao &rep, qint64 templatesId, qint64 repId, qint64 empregadoId, qint32 empregadorId)
{
    const int tipoTemplate = m_tipo == TipoBio::LM ? 0 : tipoRemocao(m_tipo);
    // A removal that fails on one clock is undone alone and reported; the
    // other clocks still get theirs.
    platform::database::PontoDeSalvamento ponto(rep);
    Execucao e;
    // Failing to open the savepoint counts as a failed step, so neither insert is tried without
    // it.
    e.erro = ponto.erro();
    if (e.ok())
        e = filaTemplate(rep, templatesId, repId, empregadoId, tipoTemplate, 'E');
    if (e.ok())
        e = filaEnvioTemplate(
            rep, empregadorId, repId, 'E', cpfResponsavel(), static_cast<int>(m_tipo), 1);
    if (e.ok())
        return falhaTemplate(ponto.liberar());
    // If the partial work cannot be undone, the failure is returned as an error instead of a
    // warning, and the caller stops.
    if (ErroBanco volta = ponto.voltar(); !volta.ok())
        return falhaTemplate(volta);
    Resultado r;
    r.avisos.append(Aviso { 0,
        QStringLiteral("Ocorreu um erro no item EnviaExcluiTemplatesReps  Erro -> ")
            + e.erro.mensagem,
        e.erro.codigo, true });
    return r;
}

// Deletes by employee alone, in the tables of all three kinds, and stops at the first table that
// fails.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::ApagaTemplatesEmpregado(
    Conexao &rep, qint64 empregadoId)
{
    // The cached ids may point to rows about to be deleted. If they were kept, a later send in the
    // batch would update a row that is gone and queue its id, so all entries are dropped and read
    // again when needed.
    if (m_lote)
        m_lote->templates.clear();
    for (const TipoTemplateRep &t : kTiposTemplateRep) {
        const Execucao e
            = rep.executar(QStringLiteral("DELETE FROM %1 WHERE EmpregadoId = ?").arg(t.tabelaRep),
                { empregadoId });
        if (!e.ok())
            return falhaTemplate(e.erro);
    }
    return {};
}

// Marks the queued requests of each employer linked to the company as cancelled. The update covers
// all the employer's EnvioRep rows, not only those for templates.
CCadastroGerenciadorRep::Resultado CCadastroGerenciadorRep::PararEnvioRepProcessando(
    qint32 codEmpresa)
{
    QList<Vinculo> links;
    if (ErroBanco e = vinculos(codEmpresa, links); !e.ok())
        return falhaTemplate(e);
    Resultado total;
    for (const Vinculo &v : links) {
        Resultado r = numaTransacao([&](Conexao &rep) {
            bool existe = false;
            Resultado passo = ExisteEmpregador(rep, v.empregadorId, v.documento, existe);
            // An employer not present in the REP manager is skipped as a success, and the loop
            // moves on to the next link.
            if (passo.ok() && existe)
                passo = falhaTemplate(
                    rep.executar(QStringLiteral("UPDATE EnvioRep SET CancelarOperacao = 1 "
                                                "WHERE EmpregadorId = ?"),
                           { v.empregadorId })
                        .erro);
            return passo;
        });
        total.avisos += r.avisos;
        // The first failure ends the loop, so the employers after it keep their requests unmarked.
        // Warnings gathered so far are still returned.
        if (!r.ok()) {
            total.erro = r.erro;
            break;
        }
    }
    return total;
}
