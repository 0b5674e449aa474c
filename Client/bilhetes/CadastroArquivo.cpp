/*
 * Moves an export layout between its row, the two filter lists and the option fields the window
 * shows. Abrir fills the lists before the table is read, since Read can tick only entries that are
 * already there. On saving, BeforeUpdate checks the options, Update copies them into the row,
 * GravarAntes guards the single automatic layout and GravarDependentes rewrites the filter rows.
 * m_automatico and m_automaticoHabilitado follow the row shown, while m_recusadoPorOutroAutomatico
 * carries a refusal from GravarAntes to OnUpdateError.
 */
#include "CadastroArquivo.h"

#include "ApoioCadastro.h"
#include "IContextoCadastro.h"
#include "LeitorAdiante.h"
#include "Registros.h"
#include "modConfig.h"

#include <shared/modGlobal.h>
#include <shared/modInternacional.h>

#include <QSet>

using modInternacional::CarregarTexto;
using platform::database::Conexao;
using platform::database::ErroBanco;
using platform::database::Motor;
using platform::database::Registros;
using platform::database::ResultadoBanco;

namespace {

// Codes of the texts loaded through CarregarTexto or shown by mensagem; kLayoutTitulo also titles
// the message boxes.
constexpr qint32 kLayoutTitulo = 2401;
constexpr qint32 kLayoutProcuraDescricao = 2483;
constexpr qint32 kLayoutTodos = 2466;
constexpr qint32 kLayoutForaDaAreaTexto = 1504;
constexpr qint32 kLayoutSemDescricao = 2468;
constexpr qint32 kLayoutSemCaminho = 2469;
constexpr qint32 kLayoutFormulaVazia = 2470;
constexpr qint32 kLayoutSemPessoas = 2471;
constexpr qint32 kLayoutSemFiltro = 2472;
constexpr qint32 kLayoutSemTipo = 2473;
constexpr qint32 kLayoutRepetido = 2474;
constexpr qint32 kLayoutCriptoSemCrv = 2762;
constexpr qint32 kLayoutCrvSemCripto = 2763;
constexpr qint32 kLayoutJaAutomatico = 3417;
constexpr qint32 kLayoutTituloArquivo = 2479;
constexpr qint32 kLayoutArquivosTexto = 2480;
constexpr qint32 kLayoutTodosArquivos = 2481;
constexpr qint32 kLayoutArquivosCripto = 2747;

// The lock that lets one station at a time make a layout automatic
// (PostgreSQL; SQLite has one writer at a time).
constexpr qint32 kLayoutClasseBloqueioAutomatico = 0x4152514C; // "ARQL"

// The column names are shared by Descricao, Read, Update and the save checks, so that a field is
// read from the column it is written to.
const QString CodArquivo = QStringLiteral("COD_ARQUIVO");
const QString ColDescricao = QStringLiteral("Descricao");
const QString ColCaminho = QStringLiteral("Caminho");
const QString ColFormula = QStringLiteral("Formula");
const QString ColMarcacoes = QStringLiteral("Marcacoes");
const QString ColPessoas = QStringLiteral("PessoasExportar");
const QString ColTipoExportacao = QStringLiteral("TipoExportacao");
const QString ColAutomatico = QStringLiteral("Automatico");
const QString ColTipoBilhetes = QStringLiteral("TipoBilhetes");

// The index is that of the text in m_formula: Read and Update both go through this table, so
// changing the order would attach stored texts to other ticket types. The caller keeps the index
// below kQuantidadeTextos.
const QString &colunaTexto(int indice)
{
    static const QString colunas[FormulaExportacao::kQuantidadeTextos] = {
        QStringLiteral("TextoEntrada"),
        QStringLiteral("TextoSaida"),
        QStringLiteral("TextoFuncao0"),
        QStringLiteral("TextoFuncao1"),
        QStringLiteral("TextoFuncao2"),
        QStringLiteral("TextoFuncao3"),
        QStringLiteral("TextoFuncao4"),
        QStringLiteral("TextoFuncao5"),
        QStringLiteral("TextoFuncao6"),
        QStringLiteral("TextoFuncao7"),
        QStringLiteral("TextoFuncao8"),
        QStringLiteral("TextoFuncao9"),
    };
    return colunas[indice];
}

// The bit of entry k of the ticket-type list: entry and exit is bit 1,
// function key N bit N + 2.
qint32 bitTipo(int k)
{
    // Entry 0 gives 2, entry 1 (key 0) gives 4 and entry 10 (key 9) gives 2048; bit 0 stays
    // unused. Stored TipoBilhetes values depend on this mapping.
    return qint32(1) << (k == 0 ? 1 : k + 1);
}

} // namespace

CadastroArquivo::CadastroArquivo(IContextoCadastro &contexto, CVelBarCadastro &bar)
    : m_contexto(contexto)
    , m_bar(bar)
    , m_formula(kLayoutTitulo)
{
    // One skip flag for both lists: the terminal list swallows the space
    // key, the location list takes it as a tick.
    m_locais.PartilharPulo(m_zarvos);
}

DescricaoCadastro CadastroArquivo::Descricao(IContextoCadastro &)
{
    QStringList colunas { ColDescricao, ColCaminho, ColFormula, ColMarcacoes, ColPessoas,
        ColTipoExportacao, ColAutomatico, ColTipoBilhetes };
    for (int i = 0; i < FormulaExportacao::kQuantidadeTextos; ++i)
        colunas << colunaTexto(i);
    DescricaoCadastro d { QStringLiteral("Arquivos"), CodArquivo, CodArquivo, colunas };
    d.unicas = { ColDescricao, ColCaminho };
    // Both columns share one message, so the operator reads the same text whether the description
    // or the path is taken.
    d.mensagensUnicas = { { ColDescricao, kLayoutRepetido }, { ColCaminho, kLayoutRepetido } };
    return d;
}

ErroBanco CadastroArquivo::Abrir()
{
    // Has to precede Tabela: carregarFiltros ticks entries by walking the lists, and with empty
    // lists a row's filters would have nothing to tick.
    if (ErroBanco e = preencherListas(); !e.ok())
        return e;
    m_bar.DefinirSessao(m_contexto.Sessao());
    m_bar.strMessageBoxTitle = CarregarTexto(kLayoutTitulo);
    m_bar.AdicionaProcura(ColDescricao, CarregarTexto(kLayoutProcuraDescricao));
    return m_bar.Tabela();
}

ErroBanco CadastroArquivo::preencherListas()
{
    Conexao &conexao = m_contexto.Conexao();
    QList<ListaComTodos::Entrada> zarvos;
    ErroBanco e
        = conexao.percorrer(QStringLiteral("SELECT Numero, Descricao FROM Zarvos ORDER BY Numero"),
            {}, [&zarvos](const platform::database::LeitorAdiante &r) {
                const qint64 numero = r.valor(QStringLiteral("Numero")).toLongLong();
                // The number is padded to two digits for display, so terminal 7 shows as "07 - "
                // and its description, while the key keeps the plain number that ArquivosZarvos
                // stores.
                zarvos << ListaComTodos::Entrada {
                    QStringLiteral("%1 - %2")
                        .arg(numero, 2, 10, QLatin1Char('0'))
                        .arg(r.valor(QStringLiteral("Descricao")).toString()),
                    qint32(numero)
                };
                return true;
            });
    if (!e.ok())
        return e;
    QList<ListaComTodos::Entrada> locais;
    e = conexao.percorrer(
        QStringLiteral("SELECT Cod_Local, Descricao FROM LocaisDeAcesso ORDER BY Descricao"), {},
        [&locais](const platform::database::LeitorAdiante &r) {
            locais << ListaComTodos::Entrada { r.valor(QStringLiteral("Descricao")).toString(),
                r.valor(QStringLiteral("Cod_Local")).toInt() };
            return true;
        });
    if (!e.ok())
        return e;
    // Added after the query so that it stands last whatever its text, outside the alphabetical
    // order. Its key goes into ArquivosLocais like that of a real location.
    locais << ListaComTodos::Entrada {
        modInternacional::CarregarTextoParametros(kLayoutForaDaAreaTexto, {}), kForaDaArea
    };
    // The lists are replaced once both reads have succeeded, so a failure leaves the earlier
    // contents in place. The text for all becomes entry 0, which is why carregarFiltros starts at
    // 1.
    m_zarvos.Preencher(CarregarTexto(kLayoutTodos), zarvos);
    m_locais.Preencher(CarregarTexto(kLayoutTodos), locais);
    return {};
}

qint32 CadastroArquivo::TipoBilhetes() const
{
    qint32 bits = 0;
    for (int k = 0; k < FormulaExportacao::kQuantidadeTipos; ++k) {
        // Adding works as a bitwise or here, because each entry has a bit of its own: entries 0
        // and 2 give 2 + 8 = 10.
        if (m_tipos[k])
            bits += bitTipo(k);
    }
    return bits;
}

// Unticking changes the flag alone, so the settings forced by an earlier tick remain as a starting
// point for the operator.
void CadastroArquivo::DefinirAutomatico(bool marcado)
{
    m_automatico = marcado;
    if (marcado)
        aplicarAutomatico();
}

void CadastroArquivo::aplicarAutomatico()
{
    // Starts at entry 0, the one for all, and bypasses the rules of a tick made by hand, since
    // every entry ends up ticked anyway.
    for (auto *lista : { &m_zarvos, &m_locais }) {
        for (int k = 0; k < lista->Quantidade(); ++k)
            lista->MarcarSemRegras(k, true);
        lista->AjustarTodos();
    }
    m_tipos.fill(true);
    TodasMarcacoes = true;
    Funcionarios = true;
    Visitantes = true;
    // An automatic layout keeps the scrambled line when it had it; a new
    // one counts as not scrambled.
    const ConjuntoRegistros &registros = m_bar.Registros();
    // Judged by the stored row and not by FormatoArquivo, which the operator may have changed: a
    // stored 3 stays CronvelCripto, a stored 1 or 2 becomes Cronvel. A new record is ruled out
    // first.
    const bool cripto = registros.modo() != ConjuntoRegistros::NovoRegistro
        && ConjuntoRegistros::valor(registros.atual(), ColTipoExportacao).toInt()
            == int(Formato::CronvelCripto);
    FormatoArquivo = cripto ? Formato::CronvelCripto : Formato::Cronvel;
}

bool CadastroArquivo::CaminhoCriptografado() const
{
    const QString caminho = m_bar.Campo(ColCaminho).toString();
    if (caminho.isEmpty())
        return false;
    // Without a dot lastIndexOf gives -1, so mid(0) compares the whole path. The comparison is
    // case-sensitive: "saida.crv" passes and "saida.CRV" does not.
    const qsizetype ponto = caminho.lastIndexOf(QLatin1Char('.'));
    return caminho.mid(ponto + 1) == QLatin1String("crv");
}

CadastroArquivo::PedidoArquivo CadastroArquivo::PedirArquivo() const
{
    const bool cripto = FormatoArquivo == Formato::CronvelCripto;
    PedidoArquivo p;
    p.titulo = CarregarTexto(kLayoutTituloArquivo);
    p.pasta = modConfig::ObterDiretorio(m_bar.Campo(ColCaminho).toString());
    p.extensaoPadrao = cripto ? QStringLiteral("crv") : QStringLiteral("txt");
    // Label and pattern alternate, separated by bars; the first pair ends in a bar because the
    // pair for all files is appended next.
    p.filtro = cripto ? CarregarTexto(kLayoutArquivosCripto) + QStringLiteral(" (*.crv)|*.crv|")
                      : CarregarTexto(kLayoutArquivosTexto) + QStringLiteral(" (*.txt)|*.txt|");
    p.filtro += CarregarTexto(kLayoutTodosArquivos) + QStringLiteral(" (*.*)|*.*");
    return p;
}

void CadastroArquivo::ArquivoEscolhido(const std::optional<QString> &caminho)
{
    if (caminho) {
        m_bar.DefinirCampo(ColCaminho, *caminho);
        return;
    }
    // Cancelling keeps a path that was already there; the default fills an empty field only.
    if (m_bar.Campo(ColCaminho).toString().isEmpty())
        m_bar.DefinirCampo(
            ColCaminho, QString(modGlobal::CaminhoAplicacao() + QStringLiteral("saida.txt")));
}

ResultadoBanco<bool> CadastroArquivo::outroAutomatico(
    Conexao &conexao, std::optional<qint32> codArquivo) const
{
    // Without a code any automatic layout counts, which suits a new record or one that is not
    // automatic itself; with a code that row is left out of the search.
    const Registros r = codArquivo
        ? conexao.consultar(QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos WHERE Automatico = 1 "
                                           "AND COD_ARQUIVO <> ?"),
            { *codArquivo })
        : conexao.consultar(
            QStringLiteral("SELECT COD_ARQUIVO FROM Arquivos WHERE Automatico = 1"));
    if (!r.ok())
        return r.erro();
    return !r.vazio();
}

// Clears the ticks, then sets them from the stored rows. If the terminal query fails, the
// locations are not queried; the error is returned after the ticks have been set from whatever was
// read. Entry 0 is left to the caller, which runs AjustarTodos.
ErroBanco CadastroArquivo::carregarFiltros(qint32 codArquivo)
{
    Conexao &conexao = m_contexto.Conexao();
    for (auto *lista : { &m_zarvos, &m_locais }) {
        for (int k = 1; k < lista->Quantidade(); ++k)
            lista->MarcarSemRegras(k, false);
    }
    // Two reads, whatever the number of terminals and locations; each a
    // few thousand rows at most, read at once.
    const auto chaves = [&conexao](const QString &sql, qint32 cod, QSet<qint32> &conjunto) {
        Registros r = conexao.consultar(sql, { cod });
        for (r.primeiro(); r.ok() && !r.eof(); r.proximo())
            conjunto.insert(qint32(r.valor(0).toLongLong()));
        return r.erro();
    };
    QSet<qint32> zarvos;
    QSet<qint32> locais;
    ErroBanco e
        = chaves(QStringLiteral("SELECT NumZarvo FROM ArquivosZarvos WHERE COD_ARQUIVO = ?"),
            codArquivo, zarvos);
    if (e.ok())
        e = chaves(QStringLiteral("SELECT Cod_Local FROM ArquivosLocais WHERE COD_ARQUIVO = ?"),
            codArquivo, locais);
    // The set makes each lookup constant in time, so the cost grows with the list plus the stored
    // rows and not with their product.
    for (int k = 1; k < m_zarvos.Quantidade(); ++k)
        m_zarvos.MarcarSemRegras(k, zarvos.contains(m_zarvos.Item(k).chave));
    for (int k = 1; k < m_locais.Quantidade(); ++k)
        m_locais.MarcarSemRegras(k, locais.contains(m_locais.Item(k).chave));
    return e;
}

// The order matters: DefinirAutomatico may force all options, and the ticket types and filters are
// read after it, so the ticks shown are those stored with the row.
void CadastroArquivo::Read()
{
    // Keeps null apart from 0: a null or out-of-range column leaves the matching option as it was.
    const auto inteiro = [this](const QString &coluna) -> std::optional<int> {
        const QVariant v = m_bar.Campo(coluna);
        if (v.isNull() || !v.isValid())
            return std::nullopt;
        return v.toInt();
    };
    const auto marcacoes = inteiro(ColMarcacoes);
    if (marcacoes == 1 || marcacoes == 0)
        TodasMarcacoes = *marcacoes == 1;
    const auto pessoas = inteiro(ColPessoas);
    if (pessoas && *pessoas >= 1 && *pessoas <= 3) {
        // 1 stands for employees, 2 for visitors and 3 for both: with 1 Funcionarios is true and
        // Visitantes false, with 3 both are true. Update writes the same code.
        Funcionarios = *pessoas != 2;
        Visitantes = *pessoas != 1;
    }
    const auto tipo = inteiro(ColTipoExportacao);
    // The range is checked before the cast, so a stored number outside 1 to 3 never becomes a
    // Formato.
    if (tipo && *tipo >= 1 && *tipo <= 3)
        FormatoArquivo = Formato(*tipo);

    const qint32 codArquivo = m_bar.Campo(CodArquivo).toInt();
    if (inteiro(ColAutomatico) == 1) {
        m_automaticoHabilitado = true;
        DefinirAutomatico(true);
    } else {
        DefinirAutomatico(false);
        // This row is not automatic, so any layout found is another one and no code has to be
        // excluded.
        const auto outro = outroAutomatico(m_contexto.Conexao(), std::nullopt);
        if (!outro.ok())
            MostrarErroBanco(outro.erro());
        // A failed query leaves the box disabled, as nothing then shows that the automatic place
        // is free.
        m_automaticoHabilitado = outro.ok() && !*outro;
    }

    m_formula.Definir(m_bar.Campo(ColFormula).toString(), Agora());
    std::array<QString, FormulaExportacao::kQuantidadeTextos> textos;
    for (int i = 0; i < FormulaExportacao::kQuantidadeTextos; ++i)
        textos[i] = m_bar.Campo(colunaTexto(i)).toString();
    m_formula.CarregarTextos(textos);
    const qint32 bits = inteiro(ColTipoBilhetes).value_or(0);
    // A null column counts as 0 and clears every type.
    for (int k = 0; k < FormulaExportacao::kQuantidadeTipos; ++k)
        m_tipos[k] = (bits & bitTipo(k)) == bitTipo(k);

    if (ErroBanco e = carregarFiltros(codArquivo); !e.ok())
        MostrarErroBanco(e);
    for (auto *lista : { &m_zarvos, &m_locais }) {
        lista->AjustarTodos();
        // Puts the current entry on the first line, or on none (-1) when the list is empty.
        lista->DefinirAtual(lista->Quantidade() > 0 ? 0 : -1);
    }
}

// Leaves the automatic flag alone; OnAddNewClick sets that for a new record. With no ticket type
// ticked, BeforeUpdate refuses the save until the operator chooses one.
void CadastroArquivo::Clear()
{
    for (auto *lista : { &m_zarvos, &m_locais }) {
        for (int k = 0; k < lista->Quantidade(); ++k)
            lista->MarcarSemRegras(k, false);
        lista->AjustarTodos();
    }
    m_formula.RestaurarTextos();
    m_tipos.fill(false);
    TodasMarcacoes = true;
    Funcionarios = true;
    Visitantes = true;
    FormatoArquivo = Formato::Customizavel;
    m_formula.Definir(FormulaExportacao::FormulaPadrao(), Agora());
}

void CadastroArquivo::OnAddNewClick()
{
    // A new layout starts as not automatic, and the box is enabled only if the query succeeds and
    // finds no automatic layout.
    DefinirAutomatico(false);
    const auto outro = outroAutomatico(m_contexto.Conexao(), std::nullopt);
    if (!outro.ok())
        MostrarErroBanco(outro.erro());
    m_automaticoHabilitado = outro.ok() && !*outro;
}

void CadastroArquivo::mensagem(qint32 texto) const
{
    MensagemCadastro(texto, modGlobal::vbExclamation, kLayoutTitulo);
}

// The first check that fails ends the method with its message and focus. cancelar is set on
// refusal and otherwise left as the caller passed it.
void CadastroArquivo::BeforeUpdate(bool &cancelar)
{
    m_foco = Foco::Nenhum;
    // Reset on each attempt, so that an earlier refusal cannot be taken by OnUpdateError for the
    // cause of a new error.
    m_recusadoPorOutroAutomatico = false;
    const auto recusar = [&](qint32 texto, Foco foco) {
        // 0 means no message: the operator who answered no to the question about the empty formula
        // needs no further notice.
        if (texto != 0)
            mensagem(texto);
        m_foco = foco;
        cancelar = true;
    };
    const QString descricao = m_bar.Campo(ColDescricao).toString().trimmed();
    if (descricao.isEmpty())
        return recusar(kLayoutSemDescricao, Foco::Descricao);
    if (m_bar.Campo(ColCaminho).toString().isEmpty())
        return recusar(kLayoutSemCaminho, Foco::Arquivo);
    const bool cripto = FormatoArquivo == Formato::CronvelCripto;
    // Extension and format must agree both ways: a scrambled format needs "crv", and "crv" needs
    // the scrambled format. The message tells which side is wrong.
    if (CaminhoCriptografado() != cripto)
        return recusar(cripto ? kLayoutCriptoSemCrv : kLayoutCrvSemCripto, Foco::Arquivo);
    if (m_formula.Formula().isEmpty()) {
        const qint32 resposta = modGlobal::ExibirMensagem(CarregarTexto(kLayoutFormulaVazia),
            modGlobal::vbYesNo | modGlobal::vbQuestion, std::nullopt, CarregarTexto(kLayoutTitulo),
            -1);
        if (resposta != modGlobal::vbYes)
            return recusar(0, Foco::Nenhum);
        // The example follows the formula it now shows.
        m_formula.Definir(FormulaExportacao::FormulaPadrao(), Agora());
    }
    if (!Funcionarios && !Visitantes)
        return recusar(kLayoutSemPessoas, Foco::Funcionarios);
    // One tick in either list is enough; the save is refused when both are empty.
    if (m_zarvos.Contagem() == 0 && m_locais.Contagem() == 0)
        return recusar(kLayoutSemFiltro, Foco::Nenhum);
    if (TipoBilhetes() == 0)
        return recusar(kLayoutSemTipo, Foco::TiposBilhete);
}

void CadastroArquivo::Update()
{
    m_bar.DefinirCampo(ColDescricao, m_bar.Campo(ColDescricao).toString().trimmed());
    m_bar.DefinirCampo(ColFormula, m_formula.Formula());
    m_bar.DefinirCampo(ColMarcacoes, TodasMarcacoes ? 1 : 0);
    // The last value, 2, means visitors alone, because BeforeUpdate has already refused a layout
    // with neither group.
    m_bar.DefinirCampo(ColPessoas, Funcionarios && Visitantes ? 3 : Funcionarios ? 1 : 2);
    m_bar.DefinirCampo(ColTipoExportacao, int(FormatoArquivo));
    m_bar.DefinirCampo(ColAutomatico, m_automatico ? 1 : 0);
    m_bar.DefinirCampo(ColTipoBilhetes, TipoBilhetes());
    for (int i = 0; i < FormulaExportacao::kQuantidadeTextos; ++i)
        m_bar.DefinirCampo(colunaTexto(i), m_formula.TextoTipoBilhete(i));
}

ErroBanco CadastroArquivo::GravarAntes(ContextoAntesGravacao &contexto)
{
    // A layout that is not automatic cannot break the rule of one, so it takes no lock and runs no
    // query.
    if (contexto.registro.value(ColAutomatico).toInt() != 1)
        return {};
    // Another station may have made its layout automatic since this one was
    // shown: checked again where no second one can slip in.
    if (contexto.conexao.motor() == Motor::PostgreSQL) {
        // PostgreSQL holds this lock until the transaction ends. A second station saving an
        // automatic layout waits here, and so makes its check after the first has committed or
        // rolled back.
        const Registros bloqueio = contexto.conexao.consultar(
            QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS integer))"),
            { kLayoutClasseBloqueioAutomatico });
        if (!bloqueio.ok())
            return bloqueio.erro();
    }
    // An existing row leaves itself out; otherwise saving the automatic layout again would be
    // refused because of its own row.
    const auto outro = outroAutomatico(contexto.conexao,
        contexto.novo ? std::nullopt
                      : std::optional<qint32>(contexto.registro.value(CodArquivo).toInt()));
    if (!outro.ok())
        return outro.erro();
    if (!*outro)
        return {};
    // The flag, and not the error's type, tells OnUpdateError that the refusal came from this
    // check.
    m_recusadoPorOutroAutomatico = true;
    return ErroBanco::outro(QStringLiteral("another export layout is automatic"),
        platform::database::TipoErro::Verificacao);
}

ErroBanco CadastroArquivo::GravarDependentes(ContextoGravacao &contexto)
{
    // Turns each ticked key into a row of one value; RegravarFilhos gets the layout's key
    // separately for the other column.
    const auto filhos = [](const QList<qint32> &chaves) {
        QList<QVariantList> linhas;
        for (const qint32 chave : chaves)
            linhas << QVariantList { chave };
        return linhas;
    };
    // Old rows are deleted and the ticked ones inserted, so unticked entries disappear without
    // comparing the two sets. An error on the terminals returns before the locations are touched.
    if (ErroBanco e = RegravarFilhos(contexto.conexao,
            QStringLiteral("DELETE FROM ArquivosZarvos WHERE COD_ARQUIVO = ?"),
            QStringLiteral("INSERT INTO ArquivosZarvos (COD_ARQUIVO, NumZarvo) VALUES (?, ?)"),
            contexto.chave, filhos(m_zarvos.Chaves()));
        !e.ok())
        return e;
    return RegravarFilhos(contexto.conexao,
        QStringLiteral("DELETE FROM ArquivosLocais WHERE COD_ARQUIVO = ?"),
        QStringLiteral("INSERT INTO ArquivosLocais (COD_ARQUIVO, Cod_Local) VALUES (?, ?)"),
        contexto.chave, filhos(m_locais.Chaves()));
}

void CadastroArquivo::OnUpdateError(const ErroCadastro &erro, bool &tratado)
{
    // Tested before the uniqueness errors. The box is unticked and disabled, so the operator can
    // save the layout as an ordinary one with the selections kept.
    if (m_recusadoPorOutroAutomatico) {
        m_recusadoPorOutroAutomatico = false;
        mensagem(kLayoutJaAutomatico);
        DefinirAutomatico(false);
        m_automaticoHabilitado = false;
        tratado = true;
        return;
    }
    // Either sign of a duplicate is enough: the error's type or a named unique column. For other
    // errors tratado stays as it came.
    if (erro.erro.tipo == platform::database::TipoErro::Unicidade || !erro.colunaUnica.isEmpty()) {
        mensagem(kLayoutRepetido);
        tratado = true;
    }
}

ErroBanco CadastroArquivo::ExcluirAntes(ContextoExclusao &contexto)
{
    // ArquivosLocais holds no reference to the layout: nothing else
    // removes its rows.
    const QVariant chave = ConjuntoRegistros::valor(contexto.linha, CodArquivo);
    // An error here returns at once, before the terminal rows are deleted.
    if (auto r = contexto.conexao.executar(
            QStringLiteral("DELETE FROM ArquivosLocais WHERE COD_ARQUIVO = ?"), { chave });
        !r.ok())
        return r.erro;
    return contexto.conexao
        .executar(QStringLiteral("DELETE FROM ArquivosZarvos WHERE COD_ARQUIVO = ?"), { chave })
        .erro;
}
